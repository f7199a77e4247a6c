#include "verdict/der_element.h"

#include <cstddef>

namespace tarvolin::verdict {

std::optional<DerElement> ReadDerElement(const ByteView& bytes, std::uint64_t at,
                                         std::uint64_t limit) {
  if (!bytes.Has(static_cast<std::size_t>(at), 2)) return std::nullopt;
  const auto offset = static_cast<std::size_t>(at);
  DerElement element;
  element.Tag = bytes.Byte(offset);
  const unsigned first = bytes.Byte(offset + 1);
  std::uint64_t length = first;
  std::size_t header = 2;
  if (first >= 0x80) {
    const std::size_t count = first & 0x7F;
    if (count == 0 || count > 4 || !bytes.Has(offset + 2, count)) return std::nullopt;
    length = bytes.BigEndian(offset + 2, count);
    // DER writes the shortest length.
    if (length < 0x80 || bytes.Byte(offset + 2) == 0) return std::nullopt;
    header += count;
  }
  element.Content = at + header;
  element.End = element.Content + length;
  if (element.End > limit) return std::nullopt;
  return element;
}

}  // namespace tarvolin::verdict
