#pragma once

#include <string_view>

namespace tarvolin::verdict {

// Whether Head begins with a TrueType or OpenType offset table that holds
// together: a table count from 1 to 1024 and the search range its count
// gives (16 times the largest power of two not above it). TrueType's
// signature, 00 01 00 00, begins other formats' headers as often (a GTK icon
// cache's version 1.0); their next words make no such table.
bool HoldsFontDirectory(std::string_view head);

// Whether Head begins a TrueType or OpenType collection: "ttcf", version 1.0
// or 2.0, a count of fonts from 1 to 4096 and their offsets past the
// collection's header, the first to a font's own offset table where the
// head holds it.
bool HoldsFontCollection(std::string_view head);

}  // namespace tarvolin::verdict
