#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes hold an HDF5 file's superblock where the library looks
// for it: at the start, or behind a user block of 512, 1024 or 2048 bytes
// (larger blocks put it past the head). The signature 89 "HDF" 0D 0A 1A 0A,
// a superblock version of 0 to 3, and sizes of offsets and lengths of 2 to
// 32 bytes, powers of two.
bool HoldsHdf5Superblock(const ByteView& bytes);

}  // namespace tarvolin::verdict
