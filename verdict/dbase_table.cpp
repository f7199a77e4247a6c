#include "verdict/dbase_table.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tarvolin::verdict {

namespace {

// dBase II to 7, FoxBase, FoxPro and Visual FoxPro, with and without memo
// files.
constexpr std::array<unsigned, 15> Versions{0x02, 0x03, 0x04, 0x05, 0x07, 0x30, 0x31, 0x32,
                                            0x43, 0x63, 0x83, 0x8B, 0x8E, 0xCB, 0xF5};
constexpr std::size_t DescriptorSize = 32;
constexpr unsigned HeaderEnd = 0x0D;
// Character, number, logical, date, memo, float, and FoxPro's and dBase 7's
// kinds.
constexpr std::string_view FieldTypes = "CNLDMFBGPYTIV@O+0WQ";

bool IsFieldDescriptor(const ByteView& bytes, std::size_t at) {
  // A name of up to ten characters, padded with NULs to eleven bytes.
  const unsigned first = bytes.Byte(at);
  if (first < 0x21 || first > 0x7E) return false;
  bool ended = false;
  for (std::size_t i = 1; i < 11; ++i) {
    const unsigned c = bytes.Byte(at + i);
    if (c == 0) {
      ended = true;
    } else if (ended || c < 0x20 || c > 0x7E) {
      return false;
    }
  }
  return FieldTypes.find(static_cast<char>(bytes.Byte(at + 11))) != std::string_view::npos;
}

}  // namespace

bool HoldsDbaseTable(const ByteView& bytes) {
  bool known = false;
  for (const unsigned version : Versions) known = known || bytes.Byte(0) == version;
  if (!known || !bytes.Has(0, 2 * DescriptorSize)) return false;
  const unsigned month = bytes.Byte(2);
  const unsigned day = bytes.Byte(3);
  const std::uint64_t records = bytes.LittleEndian(4, 4);
  const std::uint64_t headerLength = bytes.LittleEndian(8, 2);
  const std::uint64_t recordLength = bytes.LittleEndian(10, 2);
  if (month < 1 || month > 12 || day < 1 || day > 31 || recordLength == 0 ||
      headerLength < 2 * DescriptorSize + 1)
    return false;
  const std::optional<std::uint64_t> size = bytes.FileSize();
  if (size) {
    const std::uint64_t length = headerLength + records * recordLength;
    if (*size != length && *size != length + 1) return false;
  }
  // The descriptors up to the end mark, where the head holds them.
  std::size_t at = DescriptorSize;
  for (; bytes.Has(at, 1) && bytes.Byte(at) != HeaderEnd; at += DescriptorSize) {
    if (at + DescriptorSize >= headerLength || !IsFieldDescriptor(bytes, at)) return false;
  }
  return at > DescriptorSize;
}

}  // namespace tarvolin::verdict
