#include "verdict/object_file.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tarvolin::verdict {

namespace {

// x86, x86-64, ARM, ARM64, ARM64 for 32-bit pointers, PowerPC, PowerPC 64.
constexpr std::array<std::uint32_t, 7> MachProcessors{7,          0x01000007, 12,        0x0100000C,
                                                      0x0200000C, 18,         0x01000012};
// MH_OBJECT to MH_FILESET.
constexpr std::uint32_t LastMachFileType = 12;
// A universal file holds fewer; a Java class's major version, where the
// count would be, is 45 or more.
constexpr std::uint64_t MostArchitectures = 20;
static_assert(MostArchitectures < 45);

bool IsMachProcessor(std::uint64_t processor) {
  return std::find(MachProcessors.begin(), MachProcessors.end(), processor) != MachProcessors.end();
}

// A universal file: CAFEBABE, as a Java class begins, then a count of
// architectures where a class has its version (45 and up), and for each
// its processor and where its file lies, within this one.
bool HoldsUniversalHeader(const ByteView& bytes) {
  const std::uint64_t magic = bytes.BigEndian(0, 4);
  if (magic != 0xCAFEBABE && magic != 0xCAFEBABF) return false;
  const bool wide = magic == 0xCAFEBABF;
  const std::size_t entrySize = wide ? 32 : 20;
  const std::uint64_t count = bytes.BigEndian(4, 4);
  if (count == 0 || count > MostArchitectures) return false;
  const std::uint64_t entriesEnd = 8 + entrySize * count;
  for (std::size_t entry = 8; entry < entriesEnd; entry += entrySize) {
    const std::uint64_t offset =
        wide ? bytes.BigEndian(entry + 8, 8) : bytes.BigEndian(entry + 8, 4);
    const std::uint64_t size =
        wide ? bytes.BigEndian(entry + 16, 8) : bytes.BigEndian(entry + 12, 4);
    if (!bytes.Has(entry, entrySize) || !IsMachProcessor(bytes.BigEndian(entry, 4)) ||
        offset < entriesEnd || size == 0 || offset + size < offset ||
        !bytes.FitsFile(offset + size))
      return false;
  }
  return true;
}

}  // namespace

bool HoldsMachHeader(const ByteView& bytes) {
  if (HoldsUniversalHeader(bytes)) return true;
  const auto magic = static_cast<std::uint32_t>(bytes.BigEndian(0, 4));
  bool little = false;
  bool wide = false;
  switch (magic) {
    case 0xFEEDFACE:
      break;
    case 0xFEEDFACF:
      wide = true;
      break;
    case 0xCEFAEDFE:
      little = true;
      break;
    case 0xCFFAEDFE:
      little = wide = true;
      break;
    default:
      return false;
  }
  const auto number = [&](std::size_t at) {
    return static_cast<std::uint32_t>(little ? bytes.LittleEndian(at, 4) : bytes.BigEndian(at, 4));
  };
  const std::uint32_t processor = number(4);
  const std::uint32_t fileType = number(12);
  const std::uint32_t commands = number(16);
  const std::uint32_t commandBytes = number(20);
  const std::size_t header = wide ? 32 : 28;
  return bytes.Has(0, header) && IsMachProcessor(processor) && fileType >= 1 &&
         fileType <= LastMachFileType && commands >= 1 &&
         std::uint64_t{commands} * 8 <= commandBytes && bytes.FitsFile(header + commandBytes);
}

namespace {

// i386, x86-64, ARM, ARM Thumb, ARM Thumb-2, ARM64, Itanium.
constexpr std::array<std::uint16_t, 7> CoffMachines{0x014C, 0x8664, 0x01C0, 0x01C2,
                                                    0x01C4, 0xAA64, 0x0200};
constexpr std::size_t CoffHeaderSize = 20;
constexpr std::size_t SectionHeaderSize = 40;
constexpr std::size_t SymbolSize = 18;
// More sections than a compiler writes outside the big-object format.
constexpr std::uint64_t MostSections = 4096;

// A section's name: ".text", ".debug$S", or "/4", an offset into the string
// table, in eight bytes padded with NULs.
bool IsSectionName(const ByteView& bytes, std::size_t at) {
  const unsigned first = bytes.Byte(at);
  if (first != '.' && first != '/' && first != '_') return false;
  bool ended = false;
  for (std::size_t i = 1; i < 8; ++i) {
    const unsigned c = bytes.Byte(at + i);
    if (c == 0) {
      ended = true;
    } else if (ended || c < 0x21 || c > 0x7E) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool HoldsCoffObject(const ByteView& bytes) {
  const auto machine = static_cast<std::uint16_t>(bytes.LittleEndian(0, 2));
  if (std::find(CoffMachines.begin(), CoffMachines.end(), machine) == CoffMachines.end() ||
      !bytes.Has(0, CoffHeaderSize + SectionHeaderSize))
    return false;
  const std::uint64_t sections = bytes.LittleEndian(2, 2);
  const std::uint64_t symbolTable = bytes.LittleEndian(8, 4);
  const std::uint64_t symbols = bytes.LittleEndian(12, 4);
  const std::uint64_t optionalHeader = bytes.LittleEndian(16, 2);
  const std::uint64_t headers = CoffHeaderSize + SectionHeaderSize * sections;
  if (sections == 0 || sections > MostSections || optionalHeader != 0 || !bytes.FitsFile(headers))
    return false;
  if (symbols != 0 &&
      (symbolTable < headers || !bytes.FitsFile(symbolTable + symbols * SymbolSize)))
    return false;
  return IsSectionName(bytes, CoffHeaderSize);
}

}  // namespace tarvolin::verdict
