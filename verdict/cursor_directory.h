#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a Windows cursor: a reserved zero word, type 2,
// a count of images, and as many 16-byte entries, each with a reserved zero
// byte and an image whose bytes lie within the file after the entries; the
// first image, where the head holds it, is a device-independent bitmap
// (its 40-byte header) or a PNG.
bool HoldsCursorDirectory(const ByteView& bytes);

}  // namespace tarvolin::verdict
