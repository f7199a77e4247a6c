#include "verdict/lotus_worksheet.h"

#include <cstdint>

namespace tarvolin::verdict {

namespace {

constexpr unsigned EndOfFile = 0x0001;
// Records of the first releases have small bodies; a cell of text is the
// longest (a formula with its compiled form at most some 2 KiB).
constexpr std::uint64_t LongestBody = 8192;
// The head of a longer file must hold a few records that walk.
constexpr unsigned FewestRecords = 4;

bool HasLotusVersion(unsigned bofLength, unsigned version) {
  if (bofLength == 2) return version >= 0x0404 && version <= 0x0406;
  // WK3 and later: 26 bytes of BOF, the version first.
  return bofLength == 26 && version >= 0x1000 && version <= 0x1005;
}

}  // namespace

bool HoldsLotusWorksheet(const ByteView& bytes) {
  if (bytes.LittleEndian(0, 2) != 0 || bytes.Byte(3) != 0 ||
      !HasLotusVersion(bytes.Byte(2), static_cast<unsigned>(bytes.LittleEndian(4, 2))))
    return false;
  std::uint64_t at = 0;
  unsigned records = 0;
  while (bytes.Has(static_cast<std::size_t>(at), 4)) {
    const auto offset = static_cast<std::size_t>(at);
    const std::uint64_t opcode = bytes.LittleEndian(offset, 2);
    const std::uint64_t length = bytes.LittleEndian(offset + 2, 2);
    if (length > LongestBody) return false;
    at += 4 + length;
    ++records;
    if (opcode == EndOfFile) return length == 0 && bytes.WholeFile() && at == bytes.Size();
  }
  // The bytes ran out inside a record: where they are the whole file, it
  // was cut; else the walk so far must have been long enough to tell.
  return !bytes.WholeFile() && bytes.FileSize() && records >= FewestRecords;
}

}  // namespace tarvolin::verdict
