#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a dBase table (.dbf, as dBase, FoxPro, Clipper and
// office suites write it): a version byte they write, the date of the last
// change, the count of records, the header's and a record's length, then
// 32-byte field descriptors, each a name and a type, and the header's end
// mark. Where the run knows the file's size, the header and the records
// must make it (with or without the end-of-file byte).
bool HoldsDbaseTable(const ByteView& bytes);

}  // namespace tarvolin::verdict
