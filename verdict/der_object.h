#pragma once

#include <string_view>

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// The type of a DER-encoded (ASN.1) object by the first elements of its
// structure: an X.509 certificate, SEQUENCE { SEQUENCE { [0] { INTEGER
// version } INTEGER serial SEQUENCE { OID algorithm ... } ... } ... }
// ("application/pkix-cert"), or a PKCS #12 bundle, SEQUENCE { INTEGER 3
// SEQUENCE { OID pkcs7-data or -signedData ... } ... }
// ("application/pkcs12"). Each element must lie within the one that holds
// it, and the whole within the file. Empty for anything else.
std::string_view DerObjectType(const ByteView& bytes);

}  // namespace tarvolin::verdict
