#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a compiled HTML Help file: "ITSF", version 2 or
// 3, the header's length for that version, and the header's own class ID.
bool HoldsHtmlHelpHeader(const ByteView& bytes);

}  // namespace tarvolin::verdict
