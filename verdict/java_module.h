#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a Java module of the JDK (.jmod): "JM", its
// version 1.0, and a ZIP archive from byte 4 on.
bool HoldsJavaModule(const ByteView& bytes);

}  // namespace tarvolin::verdict
