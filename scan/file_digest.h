#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// xxHash's state, as its header declares it.
struct XXH3_state_s;

namespace tarvolin::scan {

// The digests --hash can give of a whole file: three cryptographic ones, as
// checksum lists and archives' manifests carry them, and XXH3's 128 bits, a
// hash for telling files apart that costs little more than reading them.
enum class HashAlgorithm { None, Md5, Sha1, Sha256, Xxh128 };

// The algorithm by its name on the command line ("md5", "sha1", "sha256",
// "xxh128"), or nothing.
std::optional<HashAlgorithm> HashAlgorithmNamed(std::string_view name);
std::string_view NameOf(HashAlgorithm algorithm);

// Reads an open file from its first byte to its end, through the
// descriptor it was opened under (never opening it again), and gives its
// digest. One per worker: its buffer is kept from file to file.
class FileDigest {
 public:
  explicit FileDigest(HashAlgorithm algorithm) : algorithm_(algorithm) {}

  // The digest in lower-case hexadecimal, as the checksum programs print it
  // (XXH128 in its canonical, big-endian form); on a failed read, false,
  // with the system's description of the failure in Problem.
  bool Of(int descriptor, std::string& hex, std::string& problem);

 private:
  HashAlgorithm algorithm_;
  std::vector<char> buffer_;
  // XXH3's state, which xxHash keeps opaque: made on the first file.
  struct FreeXxhState {
    void operator()(XXH3_state_s* state) const noexcept;
  };
  std::unique_ptr<XXH3_state_s, FreeXxhState> xxh_;
};

}  // namespace tarvolin::scan
