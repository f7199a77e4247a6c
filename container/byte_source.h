#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace tarvolin::container {

// The bytes of one file as the container readers reach them: its first bytes,
// already read, and any other stretch by absolute position. The analysis
// hands its one open file through this; tests, the fuzzer and archive members
// hand bytes held in memory. Failures to read are thrown, as the file's own
// reader throws them, and end the analysis as any other read failure does.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // The file's first bytes, as many as were read at the open.
  virtual std::string_view Head() const = 0;
  virtual std::uint64_t Length() = 0;
  // Fills Into from Offset on; positions at or past the end read as 00.
  virtual void ReadAt(std::uint64_t offset, std::span<char> into) = 0;
};

// Bytes held in memory, all of them the head.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}

  std::string_view Head() const override { return bytes_; }
  std::uint64_t Length() override { return bytes_.size(); }
  void ReadAt(std::uint64_t offset, std::span<char> into) override {
    std::fill(into.begin(), into.end(), '\0');
    if (offset >= bytes_.size()) return;
    const std::size_t count = std::min<std::uint64_t>(into.size(), bytes_.size() - offset);
    std::memcpy(into.data(), bytes_.data() + offset, count);
  }

 private:
  std::string_view bytes_;
};

}  // namespace tarvolin::container
