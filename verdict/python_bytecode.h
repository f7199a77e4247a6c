#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a compiled Python module (.pyc): the magic number
// of a CPython release of 2.0 to 2.7 or from 3.0 on (little-endian) and
// "\r\n", then, from 3.7 on, its flags (checked by hash or by time), and
// after the header the module's code object. The number changes with every
// release; the database knows one of them.
bool HoldsPythonBytecode(const ByteView& bytes);

}  // namespace tarvolin::verdict
