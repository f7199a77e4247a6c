#include "verdict/elf_kind.h"

#include <cstddef>
#include <cstdint>

namespace tarvolin::verdict {

namespace {

// The ELF header's fields this needs, by the file's own class and byte order.
class ElfHeader {
 public:
  explicit ElfHeader(std::string_view head) : head_(head) {}

  bool Valid() const {
    return head_.size() >= 52 &&
           head_.substr(0, 4) ==
               "\x7F"
               "ELF" &&
           (Class() == 1 || Class() == 2) && (head_[5] == 1 || head_[5] == 2);
  }
  unsigned Class() const { return static_cast<unsigned char>(head_[4]); }
  std::uint64_t Number(std::size_t at, std::size_t size) const {
    std::uint64_t value = 0;
    if (at + size > head_.size()) return 0;
    const bool little = head_[5] == 1;
    for (std::size_t i = 0; i < size; ++i) {
      const auto byte = static_cast<unsigned char>(head_[at + (little ? size - 1 - i : i)]);
      value = value << 8 | byte;
    }
    return value;
  }
  std::uint64_t Type() const { return Number(16, 2); }
  // Whether a program header of type PT_INTERP lies within the head.
  bool AsksForInterpreter() const {
    const bool wide = Class() == 2;
    const std::uint64_t table = wide ? Number(32, 8) : Number(28, 4);
    const std::uint64_t entry = wide ? Number(54, 2) : Number(42, 2);
    const std::uint64_t count = wide ? Number(56, 2) : Number(44, 2);
    if (entry < 4 || table >= head_.size()) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t at = table + i * entry;
      if (at + 4 > head_.size()) break;
      if (Number(static_cast<std::size_t>(at), 4) == PtInterp) return true;
    }
    return false;
  }

 private:
  static constexpr std::uint64_t PtInterp = 3;
  std::string_view head_;
};

// "libz.so", "libz.so.1", "libz.so.1.2.13".
bool LibraryName(std::string_view name) {
  const std::size_t so = name.find(".so");
  return so != std::string_view::npos && so > 0 && (so + 3 == name.size() || name[so + 3] == '.');
}

}  // namespace

std::string_view ElfKind(std::string_view head, std::string_view fileName) {
  const ElfHeader header(head);
  if (!header.Valid()) return {};
  switch (header.Type()) {
    case 1:  // ET_REL
      return "application/x-object";
    case 2:  // ET_EXEC
      return "application/x-executable";
    case 3:  // ET_DYN
      return header.AsksForInterpreter() && !LibraryName(fileName) ? "application/x-executable"
                                                                   : "application/x-sharedlib";
    case 4:  // ET_CORE
      return "application/x-core";
    default:
      return {};
  }
}

}  // namespace tarvolin::verdict
