#pragma once

#include <string_view>

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// The type of a DER-encoded key, request or message of the PKCS standards
// by the first elements of its structure, each within the one that holds
// it and the whole within the file:
// - a private key, SEQUENCE { INTEGER 0 or 1, SEQUENCE { OID algorithm ...
//   } OCTET STRING ... } ("application/pkcs8"), or one encrypted, SEQUENCE
//   { SEQUENCE { OID of a PKCS #5 or #12 password-based scheme ... } OCTET
//   STRING } ("application/pkcs8-encrypted");
// - a certification request, SEQUENCE { SEQUENCE { INTEGER 0, SEQUENCE
//   name, SEQUENCE { SEQUENCE { OID algorithm ... } ... } [0] attributes }
//   ... } ("application/pkcs10");
// - a PKCS #7 message, SEQUENCE { OID pkcs7-... [0] { ... } }: signed data
//   with no digest algorithms is a bundle of certificates
//   ("application/x-pkcs7-certificates"), signed data whose content is
//   left out a detached signature ("application/pkcs7-signature"), any
//   other "application/pkcs7-mime".
// Empty for anything else.
std::string_view PkcsObjectType(const ByteView& bytes);

}  // namespace tarvolin::verdict
