#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes hold GSM 06.10 audio as raw frames (.gsm, as sox and
// telephone systems write it): a file of whole 33-byte frames, eight or
// more, each beginning with the format's signature nibble D, in every frame
// of the head. The file's size must be known.
bool HoldsGsmFrames(const ByteView& bytes);

}  // namespace tarvolin::verdict
