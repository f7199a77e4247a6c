#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin an X Window dump (X11's xwd): a big-endian header
// of at least 100 bytes of file version 7, whose pixmap format, depth, byte
// and bit orders, bitmap unit and pad and bits per pixel take the values X
// defines, and whose window name ends within the header.
bool HoldsXwdImage(const ByteView& bytes);

}  // namespace tarvolin::verdict
