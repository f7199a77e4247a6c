#include "verdict/creative_voice.h"

#include <cstdint>

namespace tarvolin::verdict {

bool HoldsCreativeVoice(const ByteView& bytes) {
  if (!bytes.Starts(0, "Creative Voice File\x1A") || !bytes.Has(0, 26)) return false;
  const std::uint64_t headerSize = bytes.LittleEndian(20, 2);
  const std::uint64_t version = bytes.LittleEndian(22, 2);
  const std::uint64_t check = bytes.LittleEndian(24, 2);
  return headerSize >= 26 && check == ((~version + 0x1234) & 0xFFFF);
}

}  // namespace tarvolin::verdict
