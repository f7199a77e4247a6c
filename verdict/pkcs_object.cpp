#include "verdict/pkcs_object.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "verdict/der_element.h"

namespace tarvolin::verdict {

namespace {

constexpr unsigned Sequence = 0x30;
constexpr unsigned Set = 0x31;
constexpr unsigned Integer = 0x02;
constexpr unsigned OctetString = 0x04;
constexpr unsigned ObjectIdentifier = 0x06;
constexpr unsigned ExplicitZero = 0xA0;  // [0], constructed, context-specific

// 1.2.840.113549.1.7 (PKCS #7's content types 1 to 6), 1.2.840.113549.1.5
// (PKCS #5's password-based encryption) and 1.2.840.113549.1.12.1
// (PKCS #12's), as DER writes them.
constexpr std::string_view Pkcs7 = "\x2A\x86\x48\x86\xF7\x0D\x01\x07";
constexpr std::string_view Pkcs5 = "\x2A\x86\x48\x86\xF7\x0D\x01\x05";
constexpr std::string_view Pkcs12Encryption = "\x2A\x86\x48\x86\xF7\x0D\x01\x0C\x01";
constexpr unsigned SignedData = 2;

using Element = std::optional<DerElement>;

// The element after Previous within Holder, or the first where Previous is
// none.
Element Next(const ByteView& bytes, const DerElement& holder, const DerElement* previous) {
  return ReadDerElement(bytes, previous != nullptr ? previous->End : holder.Content, holder.End);
}

bool Is(const Element& element, unsigned tag) { return element && element->Tag == tag; }

// A one-byte INTEGER of Value.
bool IsSmallInteger(const ByteView& bytes, const Element& element, unsigned value) {
  return Is(element, Integer) && element->End - element->Content == 1 &&
         bytes.Byte(static_cast<std::size_t>(element->Content)) == value;
}

// An OID that begins with Prefix and has one byte or more after it.
bool OidStarts(const ByteView& bytes, const Element& element, std::string_view prefix) {
  return Is(element, ObjectIdentifier) && element->End - element->Content > prefix.size() &&
         bytes.Starts(static_cast<std::size_t>(element->Content), prefix);
}

// An AlgorithmIdentifier: SEQUENCE { OID ... }.
bool IsAlgorithm(const ByteView& bytes, const Element& element) {
  return Is(element, Sequence) && Is(Next(bytes, *element, nullptr), ObjectIdentifier);
}

std::string_view PrivateKeyType(const ByteView& bytes, const DerElement& outer) {
  const Element first = Next(bytes, outer, nullptr);
  if (IsSmallInteger(bytes, first, 0) || IsSmallInteger(bytes, first, 1)) {
    const Element algorithm = Next(bytes, outer, &*first);
    if (IsAlgorithm(bytes, algorithm) && Is(Next(bytes, outer, &*algorithm), OctetString))
      return "application/pkcs8";
    return {};
  }
  if (!Is(first, Sequence)) return {};
  const Element scheme = Next(bytes, *first, nullptr);
  if ((OidStarts(bytes, scheme, Pkcs5) || OidStarts(bytes, scheme, Pkcs12Encryption)) &&
      Is(Next(bytes, outer, &*first), OctetString))
    return "application/pkcs8-encrypted";
  return {};
}

bool IsCertificationRequest(const ByteView& bytes, const DerElement& outer) {
  const Element info = Next(bytes, outer, nullptr);
  if (!Is(info, Sequence)) return false;
  const Element version = Next(bytes, *info, nullptr);
  if (!IsSmallInteger(bytes, version, 0)) return false;
  const Element subject = Next(bytes, *info, &*version);
  if (!Is(subject, Sequence)) return false;
  const Element key = Next(bytes, *info, &*subject);
  if (!Is(key, Sequence) || !IsAlgorithm(bytes, Next(bytes, *key, nullptr))) return false;
  const Element attributes = Next(bytes, *info, &*key);
  return Is(attributes, ExplicitZero);
}

std::string_view Pkcs7Type(const ByteView& bytes, const DerElement& outer) {
  const Element type = Next(bytes, outer, nullptr);
  if (!OidStarts(bytes, type, Pkcs7) || type->End - type->Content != Pkcs7.size() + 1) return {};
  const unsigned kind = bytes.Byte(static_cast<std::size_t>(type->Content) + Pkcs7.size());
  const Element content = Next(bytes, outer, &*type);
  if (kind < 1 || kind > 6 || !Is(content, ExplicitZero)) return {};
  if (kind != SignedData) return "application/pkcs7-mime";
  // SignedData: version, digest algorithms, the content's type and the
  // content itself, unless the signature is detached from it.
  const Element data = Next(bytes, *content, nullptr);
  if (!Is(data, Sequence)) return {};
  const Element version = Next(bytes, *data, nullptr);
  if (!Is(version, Integer)) return {};
  const Element digests = Next(bytes, *data, &*version);
  if (!Is(digests, Set)) return {};
  if (digests->End == digests->Content) return "application/x-pkcs7-certificates";
  const Element signedContent = Next(bytes, *data, &*digests);
  if (!Is(signedContent, Sequence)) return {};
  const Element contentType = Next(bytes, *signedContent, nullptr);
  if (!Is(contentType, ObjectIdentifier)) return {};
  if (contentType->End == signedContent->End) return "application/pkcs7-signature";
  return "application/pkcs7-mime";
}

}  // namespace

std::string_view PkcsObjectType(const ByteView& bytes) {
  if (bytes.Byte(0) != Sequence) return {};
  const std::uint64_t limit = bytes.FileSize().value_or(UINT64_MAX);
  const Element outer = ReadDerElement(bytes, 0, limit);
  if (!outer) return {};
  const std::string_view key = PrivateKeyType(bytes, *outer);
  if (!key.empty()) return key;
  if (IsCertificationRequest(bytes, *outer)) return "application/pkcs10";
  return Pkcs7Type(bytes, *outer);
}

}  // namespace tarvolin::verdict
