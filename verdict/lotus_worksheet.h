#pragma once

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// Whether the bytes begin a Lotus 1-2-3 worksheet: a stream of records,
// each a little-endian opcode and body length, that starts with a BOF
// record of a version 1-2-3 wrote (WKS, WK1, and Symphony's between them:
// 0404 to 0406; WK3 and later: 1000 to 1005) and walks to the end of the
// file, ending with an EOF record, or to the end of the head where the file
// is longer. Quattro Pro's worksheets start the same way with versions of
// their own.
bool HoldsLotusWorksheet(const ByteView& bytes);

}  // namespace tarvolin::verdict
