// Weighs the digest libraries a scan could hash whole files with: OpenSSL's
// libcrypto (EVP), nettle and xxHash, each over the same files, read from the
// page cache through one descriptor a file in 256 KiB reads, on one thread.
//   hash_bench LIST [REPEATS]
// LIST holds the paths, one a line. Prints the best of REPEATS (default 5).

#include <fcntl.h>
#include <nettle/md5.h>
#include <nettle/sha1.h>
#include <nettle/sha2.h>
#include <openssl/evp.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<char>& Buffer() {
  static std::vector<char> buffer(std::size_t{256} * 1024);
  return buffer;
}

// Reads the whole file, handing each stretch to Update; the bytes read.
std::size_t ReadWhole(const std::string& path,
                      const std::function<void(const char*, std::size_t)>& update) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  std::size_t total = 0;
  std::vector<char>& buffer = Buffer();
  for (;;) {
    const ssize_t got = ::read(file, buffer.data(), buffer.size());
    if (got <= 0) break;
    update(buffer.data(), static_cast<std::size_t>(got));
    total += static_cast<std::size_t>(got);
  }
  ::close(file);
  return total;
}

struct Contender {
  const char* Name;
  // Hashes one file; returns the bytes read.
  std::function<std::size_t(const std::string&)> Hash;
};

Contender Evp(const char* name, const EVP_MD* (*algorithm)()) {
  return {name, [algorithm](const std::string& path) {
            EVP_MD_CTX* context = EVP_MD_CTX_new();
            EVP_DigestInit_ex(context, algorithm(), nullptr);
            const std::size_t bytes =
                ReadWhole(path, [context](const char* data, std::size_t size) {
                  EVP_DigestUpdate(context, data, size);
                });
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned length = 0;
            EVP_DigestFinal_ex(context, digest, &length);
            EVP_MD_CTX_free(context);
            return bytes;
          }};
}

template <typename Context, std::size_t DigestSize>
Contender Nettle(const char* name, void (*init)(Context*),
                 void (*update)(Context*, std::size_t, const std::uint8_t*),
                 void (*finish)(Context*, std::size_t, std::uint8_t*)) {
  return {name, [=](const std::string& path) {
            Context context;
            init(&context);
            const std::size_t bytes = ReadWhole(path, [&](const char* data, std::size_t size) {
              update(&context, size, reinterpret_cast<const std::uint8_t*>(data));
            });
            std::uint8_t digest[DigestSize];
            finish(&context, DigestSize, digest);
            return bytes;
          }};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: hash_bench LIST [REPEATS]\n");
    return 2;
  }
  std::vector<std::string> paths;
  std::ifstream list(argv[1]);
  for (std::string line; std::getline(list, line);) paths.push_back(line);
  const int repeats = argc > 2 ? std::stoi(argv[2]) : 5;

  const std::vector<Contender> contenders = {
      {"read only",
       [](const std::string& path) { return ReadWhole(path, [](const char*, std::size_t) {}); }},
      Evp("libcrypto md5", EVP_md5),
      Evp("libcrypto sha1", EVP_sha1),
      Evp("libcrypto sha256", EVP_sha256),
      Nettle<md5_ctx, MD5_DIGEST_SIZE>("nettle md5", md5_init, md5_update, md5_digest),
      Nettle<sha1_ctx, SHA1_DIGEST_SIZE>("nettle sha1", sha1_init, sha1_update, sha1_digest),
      Nettle<sha256_ctx, SHA256_DIGEST_SIZE>("nettle sha256", sha256_init, sha256_update,
                                             sha256_digest),
      {"xxHash xxh3-128",
       [](const std::string& path) {
         XXH3_state_t* state = XXH3_createState();
         XXH3_128bits_reset(state);
         const std::size_t bytes = ReadWhole(path, [state](const char* data, std::size_t size) {
           XXH3_128bits_update(state, data, size);
         });
         (void)XXH3_128bits_digest(state);
         XXH3_freeState(state);
         return bytes;
       }},
  };
  for (const Contender& contender : contenders) {
    double best = 1e30;
    std::size_t bytes = 0;
    for (int repeat = 0; repeat < repeats; ++repeat) {
      bytes = 0;
      const auto start = std::chrono::steady_clock::now();
      for (const std::string& path : paths) bytes += contender.Hash(path);
      best = std::min(
          best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%-20s %8.3f s %9.0f MB/s  (%zu files, %zu bytes)\n", contender.Name, best,
                static_cast<double>(bytes) / best / 1e6, paths.size(), bytes);
  }
  return 0;
}
