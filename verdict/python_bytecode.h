#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a compiled Python 3 module (.pyc): the magic
// number of a CPython release from 3.0 on (little-endian, 3000 to 3999)
// and "\r\n", then, from 3.7 on, its flags (checked by hash or by time).
// The number changes with every release; the database knows a few of them.
bool HoldsPythonBytecode(const ByteView& bytes);

}  // namespace tarvolin::verdict
