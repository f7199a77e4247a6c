#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin an SGI image: the big-endian magic 474, its
// storage (verbatim or run-length encoded), one or two bytes a channel, one
// to three dimensions and sizes that make a picture, in a 512-byte header.
bool HoldsSgiImage(const ByteView& bytes);

}  // namespace tarvolin::verdict
