#include "verdict/der_object.h"

#include <cstdint>
#include <optional>

namespace tarvolin::verdict {

namespace {

constexpr unsigned Sequence = 0x30;
constexpr unsigned Integer = 0x02;
constexpr unsigned ObjectIdentifier = 0x06;
constexpr unsigned ExplicitZero = 0xA0;  // [0], constructed, context-specific

// 1.2.840.113549.1.7.1 and .2: PKCS #7 data and signed data, without their
// last byte.
constexpr std::string_view Pkcs7 = "\x2A\x86\x48\x86\xF7\x0D\x01\x07";

// One element: its tag, where its content starts and ends.
struct Element {
  unsigned Tag = 0;
  std::uint64_t Content = 0;
  std::uint64_t End = 0;
};

// The element at At, whose end must not pass Limit. DER writes a length in
// one byte below 128, else in as many bytes as the first's low bits say
// (here at most four); the indefinite length is BER's, not DER's.
std::optional<Element> ReadElement(const ByteView& bytes, std::uint64_t at, std::uint64_t limit) {
  if (!bytes.Has(static_cast<std::size_t>(at), 2)) return std::nullopt;
  const auto offset = static_cast<std::size_t>(at);
  Element element;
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

bool IsCertificate(const ByteView& bytes, const Element& outer) {
  const std::optional<Element> signedPart = ReadElement(bytes, outer.Content, outer.End);
  if (!signedPart || signedPart->Tag != Sequence) return false;
  const std::optional<Element> version = ReadElement(bytes, signedPart->Content, signedPart->End);
  if (!version || version->Tag != ExplicitZero) return false;
  const std::optional<Element> number = ReadElement(bytes, version->Content, version->End);
  // Versions 1 to 3 are written 0 to 2.
  if (!number || number->Tag != Integer || number->End - number->Content != 1 ||
      number->End != version->End || bytes.Byte(static_cast<std::size_t>(number->Content)) > 2)
    return false;
  const std::optional<Element> serial = ReadElement(bytes, version->End, signedPart->End);
  if (!serial || serial->Tag != Integer || serial->End == serial->Content) return false;
  const std::optional<Element> algorithm = ReadElement(bytes, serial->End, signedPart->End);
  if (!algorithm || algorithm->Tag != Sequence) return false;
  const std::optional<Element> identifier = ReadElement(bytes, algorithm->Content, algorithm->End);
  return identifier && identifier->Tag == ObjectIdentifier;
}

bool IsPkcs12(const ByteView& bytes, const Element& outer) {
  const std::optional<Element> version = ReadElement(bytes, outer.Content, outer.End);
  if (!version || version->Tag != Integer || version->End - version->Content != 1 ||
      bytes.Byte(static_cast<std::size_t>(version->Content)) != 3)
    return false;
  const std::optional<Element> content = ReadElement(bytes, version->End, outer.End);
  if (!content || content->Tag != Sequence) return false;
  const std::optional<Element> type = ReadElement(bytes, content->Content, content->End);
  if (!type || type->Tag != ObjectIdentifier || type->End - type->Content != Pkcs7.size() + 1)
    return false;
  const auto at = static_cast<std::size_t>(type->Content);
  const unsigned last = bytes.Byte(at + Pkcs7.size());
  return bytes.Starts(at, Pkcs7) && (last == 1 || last == 2);
}

}  // namespace

std::string_view DerObjectType(const ByteView& bytes) {
  if (bytes.Byte(0) != Sequence) return {};
  const std::uint64_t limit = bytes.FileSize().value_or(UINT64_MAX);
  const std::optional<Element> outer = ReadElement(bytes, 0, limit);
  if (!outer) return {};
  if (IsCertificate(bytes, *outer)) return "application/pkix-cert";
  if (IsPkcs12(bytes, *outer)) return "application/pkcs12";
  return {};
}

}  // namespace tarvolin::verdict
