#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a binary STL model: an 80-byte header, a
// little-endian count of triangles, and 50 bytes for each, which must make
// the file's length exactly. A header may begin "solid" as the text form
// does (some writers put it there); then the triangles must hold a byte no
// text has.
bool HoldsBinaryStl(const ByteView& bytes);

}  // namespace tarvolin::verdict
