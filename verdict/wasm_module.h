#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a WebAssembly module in its binary form: "\0asm",
// version 1, then a section's number (0 to 12, the custom section 0) or the
// module's end.
bool HoldsWasmModule(const ByteView& bytes);

}  // namespace tarvolin::verdict
