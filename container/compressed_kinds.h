#pragma once

#include <cstdint>
#include <string_view>

#include "container/stream_start.h"

namespace tarvolin::container {

// What a compressed stream's start, decoded from Head (the first bytes of a
// file of Length bytes) by Start, says the file is: a tar so compressed, by
// its first header; an SVG image in gzip, by its root element; an lzma
// stream of the old format, which has no magic number, by decoding cleanly.
// Empty when it says no more than the compression, which the signature
// tells, or the head holds too little of it.
std::string_view NameCompressedStream(std::string_view head, std::uint64_t length,
                                      StreamStart& start);

// XML text whose root element is svg, in any namespace prefix, after the
// declaration, comments, processing instructions and a document type.
bool HasSvgRoot(std::string_view text);

}  // namespace tarvolin::container
