/*
 * Turns the bytes behind an open descriptor into a hexadecimal digest, using nettle or xxHash.
 * FileDigest::Of builds a new Running for each file, feeds it block after block, and takes the
 * text from it once the end is reached. The read buffer and the XXH3 state belong to FileDigest
 * and are used again for the next file, so one FileDigest can serve only one call at a time.
 */
#include "scan/file_digest.h"

#include <nettle/md5.h>
#include <nettle/sha1.h>
#include <nettle/sha2.h>
#include <unistd.h>
#include <xxhash.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <variant>

namespace tarvolin::scan {

namespace {

constexpr std::array<std::pair<std::string_view, HashAlgorithm>, 4> Names{{
    {"md5", HashAlgorithm::Md5},
    {"sha1", HashAlgorithm::Sha1},
    {"sha256", HashAlgorithm::Sha256},
    {"xxh128", HashAlgorithm::Xxh128},
}};

// Large enough that the digest, not the system calls, takes the time.
constexpr std::size_t ReadSize = std::size_t{256} * 1024;

const std::uint8_t* Bytes(const char* data) {
  // nettle takes bytes as uint8_t; the buffer is char for read.
  return reinterpret_cast<const std::uint8_t*>(
      data);  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
}

// High half first, two digits a byte with zeros kept: A7 gives "a7" and 05 gives "05".
void AppendHex(std::string& out, const std::uint8_t* digest, std::size_t size) {
  static constexpr char Digits[] = "0123456789abcdef";
  for (std::size_t k = 0; k < size; ++k) {
    out += Digits[digest[k] >> 4U];
    out += Digits[digest[k] & 0x0FU];
  }
}

// One digest's running state, whichever the algorithm.
class Running {
 public:
  // Xxh is the worker's XXH3 state, which xxHash keeps opaque.
  Running(HashAlgorithm algorithm, XXH3_state_t* xxh) {
    switch (algorithm) {
      case HashAlgorithm::Md5:
        md5_init(&state_.emplace<md5_ctx>());
        break;
      case HashAlgorithm::Sha1:
        sha1_init(&state_.emplace<sha1_ctx>());
        break;
      case HashAlgorithm::Sha256:
        sha256_init(&state_.emplace<sha256_ctx>());
        break;
      case HashAlgorithm::Xxh128:
      case HashAlgorithm::None:
        // The state may still hold the previous file's bytes; without the reset they would count
        // in this digest too.
        XXH3_128bits_reset(state_.emplace<XXH3_state_t*>(xxh));
        break;
    }
  }

  void Update(const char* data, std::size_t size) {
    // The variant holds one alternative, so at most one of these four tests succeeds.
    if (auto* md5 = std::get_if<md5_ctx>(&state_)) md5_update(md5, size, Bytes(data));
    if (auto* sha1 = std::get_if<sha1_ctx>(&state_)) sha1_update(sha1, size, Bytes(data));
    if (auto* sha256 = std::get_if<sha256_ctx>(&state_)) sha256_update(sha256, size, Bytes(data));
    if (auto* xxh = std::get_if<XXH3_state_t*>(&state_)) XXH3_128bits_update(*xxh, data, size);
  }

  void AppendDigest(std::string& out) {
    // Sized for the longest of nettle's three digests, 32 bytes; MD5 fills 16 of them and SHA-1
    // 20.
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    if (auto* md5 = std::get_if<md5_ctx>(&state_)) {
      md5_digest(md5, MD5_DIGEST_SIZE, digest.data());
      AppendHex(out, digest.data(), MD5_DIGEST_SIZE);
    } else if (auto* sha1 = std::get_if<sha1_ctx>(&state_)) {
      sha1_digest(sha1, SHA1_DIGEST_SIZE, digest.data());
      AppendHex(out, digest.data(), SHA1_DIGEST_SIZE);
    } else if (auto* sha256 = std::get_if<sha256_ctx>(&state_)) {
      sha256_digest(sha256, SHA256_DIGEST_SIZE, digest.data());
      AppendHex(out, digest.data(), SHA256_DIGEST_SIZE);
    } else if (auto* xxh = std::get_if<XXH3_state_t*>(&state_)) {
      XXH128_canonical_t canonical{};
      XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(*xxh));
      AppendHex(out, canonical.digest, sizeof canonical.digest);
    }
  }

 private:
  // nettle's contexts lie here by value, but the XXH3 state is a borrowed pointer that must
  // outlive this object.
  std::variant<std::monostate, md5_ctx, sha1_ctx, sha256_ctx, XXH3_state_t*> state_;
};

}  // namespace

std::optional<HashAlgorithm> HashAlgorithmNamed(std::string_view name) {
  // The match is exact, so "MD5" finds nothing.
  for (const auto& [text, algorithm] : Names)
    if (text == name) return algorithm;
  return std::nullopt;
}

std::string_view NameOf(HashAlgorithm algorithm) {
  for (const auto& [text, named] : Names)
    if (named == algorithm) return text;
  return {};
}

void FileDigest::FreeXxhState::operator()(XXH3_state_s* state) const noexcept {
  XXH3_freeState(state);
}

// Hex is filled only after the last read, so a failure leaves it empty.
bool FileDigest::Of(int descriptor, std::string& hex, std::string& problem) {
  hex.clear();
  problem.clear();
  buffer_.resize(ReadSize);
  if (algorithm_ == HashAlgorithm::Xxh128 && !xxh_) xxh_.reset(XXH3_createState());
  Running digest(algorithm_, xxh_.get());
  // By position, from the start: the analysis and libmagic have moved the
  // descriptor's offset, or read at their own.
  off_t offset = 0;
  for (;;) {
    // A short read is no end: 300000 bytes may come as 262144, then 37856, then 0. An empty file
    // gives 0 at once and gets the digest of no bytes.
    const ssize_t got = ::pread(descriptor, buffer_.data(), buffer_.size(), offset);
    if (got < 0) {
      // The offset has not moved, so an interrupted read is simply repeated.
      if (errno == EINTR) continue;
      problem = std::strerror(errno);
      return false;
    }
    if (got == 0) break;
    digest.Update(buffer_.data(), static_cast<std::size_t>(got));
    offset += got;
  }
  digest.AppendDigest(hex);
  return true;
}

}  // namespace tarvolin::scan
