#pragma once

#include <cstdint>
#include <string_view>

#include "container/byte_source.h"

namespace tarvolin::container {

// A file of Length bytes may be a disc image: whole 2,048-byte sectors, past
// the 32 KiB system area and the first two volume descriptors. A cheap look
// before the descriptors are read.
bool MayBeDiscImage(std::uint64_t length);

// The type the volume descriptors of a disc image give, read in one read of
// the two sectors after the system area: ISO 9660's "CD001", or UDF's
// "BEA01" followed by "NSR02" or "NSR03" (a UDF bridge disc has ISO 9660's
// first). Empty when they are neither.
std::string_view NameDiscImage(ByteSource& source);

}  // namespace tarvolin::container
