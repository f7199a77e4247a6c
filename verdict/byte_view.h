#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvolin::verdict {

// A file's first bytes as the structure checks read them, and its whole
// length where the run knows it. Every number read past the end of the bytes
// reads as 0, so a check on a short or cut head fails rather than reads on.
class ByteView {
 public:
  ByteView(std::string_view bytes, std::optional<std::uint64_t> fileSize)
      : bytes_(bytes), fileSize_(fileSize) {}

  std::string_view Bytes() const { return bytes_; }
  std::size_t Size() const { return bytes_.size(); }
  bool Has(std::size_t at, std::size_t count) const {
    return at <= bytes_.size() && count <= bytes_.size() - at;
  }
  unsigned Byte(std::size_t at) const {
    return at < bytes_.size() ? static_cast<unsigned char>(bytes_[at]) : 0U;
  }
  std::uint64_t BigEndian(std::size_t at, std::size_t count) const {
    if (!Has(at, count)) return 0;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value << 8 | Byte(at + i);
    return value;
  }
  std::uint64_t LittleEndian(std::size_t at, std::size_t count) const {
    if (!Has(at, count)) return 0;
    std::uint64_t value = 0;
    for (std::size_t i = count; i > 0; --i) value = value << 8 | Byte(at + i - 1);
    return value;
  }
  bool Starts(std::size_t at, std::string_view text) const {
    return Has(at, text.size()) && bytes_.substr(at, text.size()) == text;
  }

  // The file's length: known from the file system, or the bytes' own where
  // they are the whole file.
  std::optional<std::uint64_t> FileSize() const { return fileSize_; }
  // The first Length bytes of the file may all be there: none is known to
  // lie past its end.
  bool FitsFile(std::uint64_t length) const { return !fileSize_ || length <= *fileSize_; }
  // The whole file lies in the bytes.
  bool WholeFile() const { return fileSize_ && *fileSize_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::optional<std::uint64_t> fileSize_;
};

}  // namespace tarvolin::verdict
