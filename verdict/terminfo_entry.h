#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a compiled terminal description: the legacy
// format's magic 0432 (octal) or the extended number format's 01036, as a
// little-endian 16-bit word, then the sizes of its names, booleans, numbers,
// string offsets and string table. The names are printable text ended by a
// NUL, the counts stay within what the format holds, and the sections they
// make fit the file.
bool HoldsTerminfoEntry(const ByteView& bytes);

}  // namespace tarvolin::verdict
