#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a classic NetCDF file: "CDF" and its version (1,
// 2 for 64-bit offsets, 5 for 64-bit data), the count of records (or all
// ones while it is written), then the dimensions' list: its tag and count,
// or the absent list's two zero words.
bool HoldsNetcdfHeader(const ByteView& bytes);

}  // namespace tarvolin::verdict
