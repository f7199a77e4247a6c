#include "container/disc_image.h"

#include <array>

namespace tarvolin::container {

namespace {

constexpr std::uint64_t SectorLength = 2048;
// Sixteen sectors of system area come before the volume descriptors.
constexpr std::uint64_t DescriptorsAt = 16 * SectorLength;
constexpr std::uint64_t DescriptorsRead = 2 * SectorLength;

// A volume descriptor: its type, a five-letter identifier, its version.
constexpr std::size_t IdentifierAt = 1;
constexpr std::size_t VersionAt = 6;

std::string_view Identifier(std::string_view sector) { return sector.substr(IdentifierAt, 5); }

// ISO 9660's descriptors: a boot record (0), the primary (1), a
// supplementary (2), a partition (3), or the set's terminator (255).
bool IsIsoDescriptor(std::string_view sector) {
  const unsigned type = static_cast<unsigned char>(sector[0]);
  return Identifier(sector) == "CD001" && sector[VersionAt] == '\x01' && (type <= 3 || type == 255);
}

// UDF's extended area: "BEA01" opens it, a type-0 descriptor of version 1.
bool IsUdfArea(std::string_view first, std::string_view second) {
  return first[0] == '\0' && Identifier(first) == "BEA01" && first[VersionAt] == '\x01' &&
         second[0] == '\0' && (Identifier(second) == "NSR02" || Identifier(second) == "NSR03");
}

}  // namespace

bool MayBeDiscImage(std::uint64_t length) {
  return length >= DescriptorsAt + DescriptorsRead && length % SectorLength == 0;
}

std::string_view NameDiscImage(ByteSource& source) {
  if (!MayBeDiscImage(source.Length())) return {};
  std::array<char, DescriptorsRead> read{};
  source.ReadAt(DescriptorsAt, read);
  const std::string_view first(read.data(), SectorLength);
  const std::string_view second(read.data() + SectorLength, SectorLength);
  if (IsIsoDescriptor(first) || IsUdfArea(first, second)) return "application/x-cd-image";
  return {};
}

}  // namespace tarvolin::container
