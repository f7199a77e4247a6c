#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a GNU dbm database: one of its magic numbers in
// either byte order (the writer's own), for 32- or 64-bit file offsets, with
// or without its count of syncs, then a header whose directory is as large
// as its bits say and lies within the file.
bool HoldsGdbmHeader(const ByteView& bytes);

}  // namespace tarvolin::verdict
