#include "verdict/rpm_lead.h"

#include <cstddef>
#include <cstdint>

namespace tarvolin::verdict {

namespace {

constexpr std::uint64_t LeadMagic = 0xEDABEEDB;
constexpr std::uint64_t SourcePackage = 1;
constexpr std::size_t NameOffset = 10;
constexpr std::size_t NameLength = 66;
constexpr std::uint64_t HeaderSignature = 5;
constexpr std::size_t LeadSize = 96;
constexpr std::uint64_t HeaderMagic = 0x8EADE8;

// A name of printable ASCII ended by a NUL within its field.
bool HoldsName(const ByteView& bytes) {
  if (bytes.Byte(NameOffset) == 0) return false;
  for (std::size_t i = 0; i < NameLength; ++i) {
    const unsigned c = bytes.Byte(NameOffset + i);
    if (c == 0) return true;
    if (c < 0x20 || c > 0x7E) return false;
  }
  return false;
}

}  // namespace

bool HoldsSourceRpm(const ByteView& bytes) {
  if (bytes.BigEndian(0, 4) != LeadMagic || !bytes.Has(0, LeadSize + 3)) return false;
  const unsigned major = bytes.Byte(4);
  return (major == 3 || major == 4) && bytes.BigEndian(6, 2) == SourcePackage && HoldsName(bytes) &&
         bytes.BigEndian(78, 2) == HeaderSignature && bytes.BigEndian(LeadSize, 3) == HeaderMagic;
}

}  // namespace tarvolin::verdict
