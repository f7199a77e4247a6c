#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin an ASF file whose streams are all audio: the
// header object, wholly within the bytes, whose objects walk to its end,
// with at least one stream properties object, each of audio, and no video
// or command stream named anywhere in the header (an extended stream's
// properties sit inside the header extension). Windows Media Audio is such
// a file.
bool HoldsAudioOnlyAsf(const ByteView& bytes);

}  // namespace tarvolin::verdict
