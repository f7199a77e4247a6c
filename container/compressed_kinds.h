#pragma once

#include <cstdint>
#include <string_view>

#include "container/stream_start.h"

namespace tarvolin::container {

// What a compressed stream's start, decoded from Head (a file's first bytes)
// by Start, says the file is: a tar so compressed, by
// its first header; a format whose compressed files have a type of their
// own (an SVG image in gzip by its root element, a PostScript, PDF or DVI
// document, a console font, a cpio archive) by its signature; an lzma
// stream of the old format, which has no magic number, by decoding cleanly.
// Empty when it says no more than the compression, which the signature
// tells, or the head holds too little of it.
std::string_view NameCompressedStream(std::string_view head, StreamStart& start);

// XML text whose root element is svg, in any namespace prefix, after the
// declaration, comments, processing instructions and a document type.
bool HasSvgRoot(std::string_view text);

}  // namespace tarvolin::container
