#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a MATLAB MAT-file of level 5 or later (7.3 is
// HDF5 behind the same header): 116 bytes of text that begin "MATLAB ",
// then at 124 the version and the writer's byte order, "IM" for
// little-endian, "MI" for big-endian. Level 4 files have no header to tell.
bool HoldsMatlabData(const ByteView& bytes);

}  // namespace tarvolin::verdict
