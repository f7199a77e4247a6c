#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a JNG image (PNG's sibling for JPEG data): the
// signature 8B "JNG" 0D 0A 1A 0A, then the JHDR chunk of 16 bytes first.
bool HoldsJngHeader(const ByteView& bytes);

}  // namespace tarvolin::verdict
