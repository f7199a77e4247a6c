#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a source RPM package: the lead's magic ED AB EE DB,
// a format version of 3 or 4, the package type 1 (source; 0 is a binary
// package), the package's name as text within its 66 bytes, the header
// signature type 5, and the signature header's own magic after the lead.
bool HoldsSourceRpm(const ByteView& bytes);

}  // namespace tarvolin::verdict
