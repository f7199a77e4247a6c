#include "verdict/der_object.h"

#include <cstdint>
#include <optional>

#include "verdict/der_element.h"

namespace tarvolin::verdict {

namespace {

constexpr unsigned Sequence = 0x30;
constexpr unsigned Integer = 0x02;
constexpr unsigned ObjectIdentifier = 0x06;
constexpr unsigned ExplicitZero = 0xA0;  // [0], constructed, context-specific

// 1.2.840.113549.1.7.1 and .2: PKCS #7 data and signed data, without their
// last byte.
constexpr std::string_view Pkcs7 = "\x2A\x86\x48\x86\xF7\x0D\x01\x07";

bool IsCertificate(const ByteView& bytes, const DerElement& outer) {
  const std::optional<DerElement> signedPart = ReadDerElement(bytes, outer.Content, outer.End);
  if (!signedPart || signedPart->Tag != Sequence) return false;
  const std::optional<DerElement> version =
      ReadDerElement(bytes, signedPart->Content, signedPart->End);
  if (!version || version->Tag != ExplicitZero) return false;
  const std::optional<DerElement> number = ReadDerElement(bytes, version->Content, version->End);
  // Versions 1 to 3 are written 0 to 2.
  if (!number || number->Tag != Integer || number->End - number->Content != 1 ||
      number->End != version->End || bytes.Byte(static_cast<std::size_t>(number->Content)) > 2)
    return false;
  const std::optional<DerElement> serial = ReadDerElement(bytes, version->End, signedPart->End);
  if (!serial || serial->Tag != Integer || serial->End == serial->Content) return false;
  const std::optional<DerElement> algorithm = ReadDerElement(bytes, serial->End, signedPart->End);
  if (!algorithm || algorithm->Tag != Sequence) return false;
  const std::optional<DerElement> identifier =
      ReadDerElement(bytes, algorithm->Content, algorithm->End);
  return identifier && identifier->Tag == ObjectIdentifier;
}

bool IsPkcs12(const ByteView& bytes, const DerElement& outer) {
  const std::optional<DerElement> version = ReadDerElement(bytes, outer.Content, outer.End);
  if (!version || version->Tag != Integer || version->End - version->Content != 1 ||
      bytes.Byte(static_cast<std::size_t>(version->Content)) != 3)
    return false;
  const std::optional<DerElement> content = ReadDerElement(bytes, version->End, outer.End);
  if (!content || content->Tag != Sequence) return false;
  const std::optional<DerElement> type = ReadDerElement(bytes, content->Content, content->End);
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
  const std::optional<DerElement> outer = ReadDerElement(bytes, 0, limit);
  if (!outer) return {};
  if (IsCertificate(bytes, *outer)) return "application/pkix-cert";
  if (IsPkcs12(bytes, *outer)) return "application/pkcs12";
  return {};
}

}  // namespace tarvolin::verdict
