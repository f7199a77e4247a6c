#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin an ICC colour profile: "acsp" at offset 36, a
// major version the consortium has published (2, 4 or 5), a big-endian size
// at the start that the header and the tag table fit in and the file holds.
// The size's first bytes may read as anything, an MPEG start code too.
bool HoldsIccProfile(const ByteView& bytes);

}  // namespace tarvolin::verdict
