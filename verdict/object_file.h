#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a Mach-O file (an object, a program, a library):
// the magic in either byte order, for 32 or 64 bits, a processor and a file
// type Mach-O defines, and load commands that fit the file; or a universal
// file of several such, whose header lists their processors and places.
bool HoldsMachHeader(const ByteView& bytes);

// Whether the bytes begin a COFF object file, which has no magic: a
// processor's machine number, a count of sections whose headers follow at
// once (no optional header) and begin with a section's name, and a symbol
// table within the file.
bool HoldsCoffObject(const ByteView& bytes);

}  // namespace tarvolin::verdict
