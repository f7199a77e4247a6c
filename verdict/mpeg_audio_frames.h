#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a stream of MPEG audio layer II frames, after an
// ID3v2 tag or none: three frame headers in a row of the same version,
// layer and sampling rate, each where the one before it ends (its length
// from its bit rate, sampling rate and padding), or as many as reach the
// end of the file.
bool HoldsMpegLayerTwoFrames(const ByteView& bytes);

}  // namespace tarvolin::verdict
