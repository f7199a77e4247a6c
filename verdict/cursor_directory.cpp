#include "verdict/cursor_directory.h"

#include <cstdint>

namespace tarvolin::verdict {

namespace {

constexpr std::size_t EntrySize = 16;
constexpr std::size_t FirstEntry = 6;
constexpr std::string_view BitmapHeaderSize("\x28\x00\x00\x00", 4);
constexpr std::string_view PngSignature = "\x89PNG";

}  // namespace

bool HoldsCursorDirectory(const ByteView& bytes) {
  if (bytes.LittleEndian(0, 2) != 0 || bytes.LittleEndian(2, 2) != 2) return false;
  const std::uint64_t count = bytes.LittleEndian(4, 2);
  const std::uint64_t entriesEnd = FirstEntry + EntrySize * count;
  if (count == 0 || !bytes.Has(FirstEntry, EntrySize) || !bytes.FitsFile(entriesEnd)) return false;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t at = FirstEntry + EntrySize * i;
    if (!bytes.Has(static_cast<std::size_t>(at), EntrySize)) break;
    const auto entry = static_cast<std::size_t>(at);
    const std::uint64_t length = bytes.LittleEndian(entry + 8, 4);
    const std::uint64_t offset = bytes.LittleEndian(entry + 12, 4);
    if (bytes.Byte(entry + 3) != 0 || length == 0 || offset < entriesEnd ||
        !bytes.FitsFile(offset + length))
      return false;
    if (i == 0 && bytes.Has(static_cast<std::size_t>(offset), 4) &&
        !bytes.Starts(static_cast<std::size_t>(offset), BitmapHeaderSize) &&
        !bytes.Starts(static_cast<std::size_t>(offset), PngSignature))
      return false;
  }
  return true;
}

}  // namespace tarvolin::verdict
