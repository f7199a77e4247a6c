#include "verdict/openpgp_packet.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tarvolin::verdict {

namespace {

constexpr std::string_view KeysType = "application/pgp-keys";
constexpr std::string_view SignatureType = "application/pgp-signature";
constexpr std::string_view EncryptedType = "application/pgp-encrypted";

// Packet tags.
enum Tag : unsigned {
  PublicKeyEncryptedSessionKey = 1,
  Signature = 2,
  SymmetricKeyEncryptedSessionKey = 3,
  SecretKey = 5,
  PublicKey = 6,
  SecretSubkey = 7,
  Trust = 12,
  UserId = 13,
  PublicSubkey = 14,
  UserAttribute = 17,
  SymmetricallyEncryptedProtectedData = 18,
};

// Public-key algorithms: RSA (three), Elgamal, DSA, ECDH, ECDSA, EdDSA in
// its first form, then X25519, X448, Ed25519 and Ed448.
constexpr std::array<unsigned, 13> PublicKeyAlgorithms{1,  2,  3,  16, 17, 18, 19,
                                                       20, 22, 25, 26, 27, 28};
// Symmetric ciphers: IDEA to Camellia-256.
constexpr unsigned FirstCipher = 1;
constexpr unsigned LastCipher = 13;
// Hash algorithms: MD5, SHA-1, RIPEMD-160, SHA-256 to SHA-224, SHA3-256 and
// SHA3-512.
constexpr std::array<unsigned, 9> HashAlgorithms{1, 2, 3, 8, 9, 10, 11, 12, 14};
// Signature types: of a binary or text document, standalone, the
// certifications of a user ID, subkey and primary key bindings, a direct
// key signature, revocations, a timestamp and a third-party confirmation.
constexpr std::array<unsigned, 15> SignatureTypes{0x00, 0x01, 0x02, 0x10, 0x11, 0x12, 0x13, 0x18,
                                                  0x19, 0x1F, 0x20, 0x28, 0x30, 0x40, 0x50};

template <std::size_t N>
bool OneOf(const std::array<unsigned, N>& values, unsigned value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

struct Packet {
  unsigned Tag = 0;
  std::size_t Body = 0;      // where its body starts
  std::uint64_t Length = 0;  // its body's length
  bool Partial = false;      // the new format's partial lengths, or the old's indeterminate one
};

// The packet header at At; nothing where the byte there is none.
std::optional<Packet> ReadPacket(const ByteView& bytes, std::size_t at) {
  const unsigned first = bytes.Byte(at);
  if (!bytes.Has(at, 2) || (first & 0x80) == 0) return std::nullopt;
  Packet packet;
  if (first & 0x40) {
    // New format: six bits of tag, then one, two or five octets of length.
    packet.Tag = first & 0x3F;
    const unsigned octet = bytes.Byte(at + 1);
    if (octet < 192) {
      packet.Body = at + 2;
      packet.Length = octet;
    } else if (octet < 224) {
      packet.Body = at + 3;
      packet.Length = ((octet - 192) << 8) + bytes.Byte(at + 2) + 192;
    } else if (octet == 255) {
      packet.Body = at + 6;
      packet.Length = bytes.BigEndian(at + 2, 4);
    } else {
      packet.Body = at + 2;
      packet.Length = std::uint64_t{1} << (octet & 0x1F);
      packet.Partial = true;
    }
  } else {
    // Old format: four bits of tag, two of the length's size (1, 2, 4 octets
    // or none: to the end of the file).
    packet.Tag = (first >> 2) & 0x0F;
    const unsigned sizeCode = first & 0x03;
    if (sizeCode == 3) {
      packet.Body = at + 1;
      packet.Partial = true;
    } else {
      const std::size_t size = std::size_t{1} << sizeCode;
      packet.Body = at + 1 + size;
      packet.Length = bytes.BigEndian(at + 1, size);
    }
  }
  if (!bytes.Has(packet.Body, 0)) return std::nullopt;
  return packet;
}

// A key packet's body: version 3 (creation time, days valid, algorithm),
// 4 (time, algorithm) or 5 and 6 (time, algorithm, the key material's
// length).
bool HoldsKey(const ByteView& bytes, const Packet& packet) {
  const std::size_t at = packet.Body;
  const unsigned version = bytes.Byte(at);
  if (packet.Partial || packet.Length < 10 || bytes.BigEndian(at + 1, 4) == 0) return false;
  switch (version) {
    case 2:
    case 3:
      return OneOf(PublicKeyAlgorithms, bytes.Byte(at + 7));
    case 4:
      return OneOf(PublicKeyAlgorithms, bytes.Byte(at + 5));
    case 5:
    case 6:
      return OneOf(PublicKeyAlgorithms, bytes.Byte(at + 5)) &&
             bytes.BigEndian(at + 6, 4) + 10 <= packet.Length;
    default:
      return false;
  }
}

// A signature's body: version 3 (five hashed octets: type and time, then
// the signer, algorithms) or 4 to 6 (type, algorithms, the hashed
// subpackets' length, which the body holds).
bool HoldsSignature(const ByteView& bytes, const Packet& packet) {
  const std::size_t at = packet.Body;
  if (packet.Partial || packet.Length < 16) return false;
  switch (bytes.Byte(at)) {
    case 3:
      return bytes.Byte(at + 1) == 5 && OneOf(SignatureTypes, bytes.Byte(at + 2)) &&
             OneOf(PublicKeyAlgorithms, bytes.Byte(at + 15)) &&
             OneOf(HashAlgorithms, bytes.Byte(at + 16));
    case 4:
    case 5:
      return OneOf(SignatureTypes, bytes.Byte(at + 1)) &&
             OneOf(PublicKeyAlgorithms, bytes.Byte(at + 2)) &&
             OneOf(HashAlgorithms, bytes.Byte(at + 3)) &&
             bytes.BigEndian(at + 4, 2) + 6 <= packet.Length;
    case 6:
      return OneOf(SignatureTypes, bytes.Byte(at + 1)) &&
             OneOf(PublicKeyAlgorithms, bytes.Byte(at + 2)) &&
             OneOf(HashAlgorithms, bytes.Byte(at + 3)) &&
             bytes.BigEndian(at + 4, 4) + 8 <= packet.Length;
    default:
      return false;
  }
}

// A session key encrypted to a public key: version 3 (the key's ID, its
// algorithm) or 6 (the length of the key's version and fingerprint).
bool HoldsPublicKeySessionKey(const ByteView& bytes, const Packet& packet) {
  const std::size_t at = packet.Body;
  if (packet.Partial || packet.Length < 12) return false;
  switch (bytes.Byte(at)) {
    case 3:
      return OneOf(PublicKeyAlgorithms, bytes.Byte(at + 9));
    case 6: {
      const unsigned fingerprint = bytes.Byte(at + 1);
      return (fingerprint == 0 || fingerprint == 21 || fingerprint == 33) &&
             OneOf(PublicKeyAlgorithms, bytes.Byte(at + 2 + fingerprint));
    }
    default:
      return false;
  }
}

// The kinds of string-to-key specifier: simple, salted, iterated and
// salted, Argon2.
bool IsStringToKey(unsigned kind) { return kind == 0 || kind == 1 || kind == 3 || kind == 4; }

// A session key encrypted by a passphrase: version 4 (cipher, string-to-key)
// or 5 and 6 (a count, cipher, AEAD mode, string-to-key).
bool HoldsSymmetricSessionKey(const ByteView& bytes, const Packet& packet) {
  const std::size_t at = packet.Body;
  if (packet.Partial || packet.Length < 4) return false;
  const auto cipher = [](unsigned value) { return value >= FirstCipher && value <= LastCipher; };
  switch (bytes.Byte(at)) {
    case 4:
      return cipher(bytes.Byte(at + 1)) && IsStringToKey(bytes.Byte(at + 2)) &&
             (bytes.Byte(at + 2) == 4 || OneOf(HashAlgorithms, bytes.Byte(at + 3)));
    case 5:
    case 6:
      return cipher(bytes.Byte(at + 2)) && bytes.Byte(at + 3) >= 1 && bytes.Byte(at + 3) <= 3 &&
             IsStringToKey(bytes.Byte(at + 5));
    default:
      return false;
  }
}

// Encrypted data integrity-protected: version 1, or 2 with a cipher and an
// AEAD mode.
bool HoldsProtectedData(const ByteView& bytes, const Packet& packet) {
  const std::size_t at = packet.Body;
  switch (bytes.Byte(at)) {
    case 1:
      return packet.Length > 20 || packet.Partial;
    case 2:
      return bytes.Byte(at + 1) >= FirstCipher && bytes.Byte(at + 1) <= LastCipher &&
             bytes.Byte(at + 2) >= 1 && bytes.Byte(at + 2) <= 3;
    default:
      return false;
  }
}

// What may follow a key packet in a keyring.
bool FollowsKey(unsigned tag) {
  return tag == UserId || tag == Signature || tag == PublicSubkey || tag == SecretSubkey ||
         tag == Trust || tag == UserAttribute;
}

}  // namespace

std::string_view OpenPgpType(const ByteView& bytes) {
  // Every packet header's first byte has its top bit set.
  if ((bytes.Byte(0) & 0x80) == 0) return {};
  const std::optional<Packet> packet = ReadPacket(bytes, 0);
  if (!packet || (!packet->Partial && !bytes.FitsFile(packet->Body + packet->Length))) return {};
  switch (packet->Tag) {
    case PublicKey:
    case SecretKey:
    case PublicSubkey:
    case SecretSubkey: {
      if (!HoldsKey(bytes, *packet)) return {};
      const std::uint64_t next = packet->Body + packet->Length;
      if (next < bytes.Size()) {
        const std::optional<Packet> following = ReadPacket(bytes, static_cast<std::size_t>(next));
        if (!following || !FollowsKey(following->Tag)) return {};
      }
      return KeysType;
    }
    case Signature:
      return HoldsSignature(bytes, *packet) ? SignatureType : std::string_view();
    case PublicKeyEncryptedSessionKey:
      return HoldsPublicKeySessionKey(bytes, *packet) ? EncryptedType : std::string_view();
    case SymmetricKeyEncryptedSessionKey:
      return HoldsSymmetricSessionKey(bytes, *packet) ? EncryptedType : std::string_view();
    case SymmetricallyEncryptedProtectedData:
      return HoldsProtectedData(bytes, *packet) ? EncryptedType : std::string_view();
    default:
      return {};
  }
}

}  // namespace tarvolin::verdict
