#pragma once

#include <string_view>

#include "verdict/byte_view.h"

namespace tarvolin::verdict {

// The type of binary OpenPGP data (RFC 4880, RFC 9580) by its first packet,
// in the old or the new header format: a public or secret key or subkey
// begins a keyring ("application/pgp-keys"), a signature a detached
// signature ("application/pgp-signature"), a session key encrypted to a key
// or by a passphrase, or encrypted data, a message
// ("application/pgp-encrypted"). The packet's length must fit the file, and
// its body must hold a version and algorithms OpenPGP defines for that kind
// of packet; a key is followed by a user ID, a subkey or a signature where
// the head shows the next packet. Empty for anything else.
std::string_view OpenPgpType(const ByteView& bytes);

}  // namespace tarvolin::verdict
