#pragma once

#include <string_view>

namespace tarvolin::verdict {

// The kind of text the head's structure tells, where the shared MIME
// database's rules are silent or read a word: an X bitmap, font metrics, a
// PO template, a DTD, an SGML document, a desktop entry, a manual page, a
// Wavefront model, a shell archive, a D module; empty where none holds. Each test reads the start
// of the head only as far as it must.
std::string_view KindOfTextStructure(std::string_view head);

}  // namespace tarvolin::verdict
