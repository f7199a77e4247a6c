#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a Creative Voice file: "Creative Voice File" and
// 1A, the header's size, a version, and its check word (the version's
// complement plus 1234 hexadecimal).
bool HoldsCreativeVoice(const ByteView& bytes);

}  // namespace tarvolin::verdict
