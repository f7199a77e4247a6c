#pragma once

#include <string_view>

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// The type of a Matroska or WebM file by its tracks, where the head holds
// them: the EBML header's document type, then the segment's elements up to
// its Tracks element, which must lie wholly within the bytes. With audio
// tracks only it is "audio/x-matroska" ("audio/webm"); with a video track,
// "video/x-matroska" ("video/webm"). Empty where the head shows no tracks
// (a cluster or an element of unknown size comes first) or none of those.
std::string_view MatroskaTracksType(const ByteView& bytes);

}  // namespace tarvolin::verdict
