#include "container/tar_header.h"

#include <cstddef>
#include <cstdint>

namespace tarvolin::container {

namespace {

constexpr std::size_t BlockLength = 512;
constexpr std::size_t ChecksumAt = 148;
constexpr std::size_t ChecksumLength = 8;
constexpr std::size_t MagicAt = 257;
// POSIX ustar, "ustar" and NUL; GNU tar, "ustar  " and NUL.
constexpr std::string_view PosixMagic{"ustar\0", 6};
constexpr std::string_view GnuMagic{"ustar  \0", 8};

// The checksum field: octal digits, after optional spaces, ended by a NUL or
// a space. Nothing else is a number.
bool ReadChecksum(std::string_view field, std::uint32_t& value) {
  std::size_t at = 0;
  while (at < field.size() && field[at] == ' ') ++at;
  const std::size_t first = at;
  value = 0;
  while (at < field.size() && field[at] >= '0' && field[at] <= '7')
    value = value * 8 + static_cast<std::uint32_t>(field[at++] - '0');
  if (at == first) return false;
  for (; at < field.size(); ++at)
    if (field[at] != ' ' && field[at] != '\0') return false;
  return true;
}

}  // namespace

bool MayStartTarHeader(std::string_view head) {
  constexpr std::size_t ModeAt = 100;
  if (head.size() < TarModeEnd) return false;
  bool digit = false;
  for (std::size_t i = ModeAt; i < TarModeEnd; ++i) {
    const char c = head[i];
    if (c >= '0' && c <= '7')
      digit = true;
    else if (c != ' ' && c != '\0')
      return false;
  }
  return digit;
}

bool IsTarHeader(std::string_view head) {
  if (head.size() < BlockLength) return false;
  if (head.compare(MagicAt, PosixMagic.size(), PosixMagic) == 0 ||
      head.compare(MagicAt, GnuMagic.size(), GnuMagic) == 0)
    return true;
  // An old (version 7) header has no magic: the sum of its bytes, with the
  // checksum field counted as spaces, is in the checksum field. Old writers
  // summed signed bytes, so either sum is taken. The name must not be empty.
  if (head[0] == '\0') return false;
  std::uint32_t stored = 0;
  if (!ReadChecksum(head.substr(ChecksumAt, ChecksumLength), stored)) return false;
  std::uint32_t unsignedSum = ' ' * ChecksumLength;
  std::int32_t signedSum = ' ' * ChecksumLength;
  for (std::size_t i = 0; i < BlockLength; ++i) {
    if (i >= ChecksumAt && i < ChecksumAt + ChecksumLength) continue;
    unsignedSum += static_cast<unsigned char>(head[i]);
    signedSum += static_cast<signed char>(head[i]);
  }
  return stored == unsignedSum || static_cast<std::int32_t>(stored) == signedSum;
}

}  // namespace tarvolin::container
