#include "identify/header/identify_executable.h"

#include <array>
#include <string>
#include <string_view>

#include "identify/header/chain.h"
#include "identify/header/format.h"
#include "identify/header/line_text.h"

namespace tarvolin {

namespace {

using header::AppendHeaderLine;
using header::ByteAt;
using header::LineText;
using header::TextAt;
using header::WordAt;

// The DOS header keeps the new header's offset at 60 to 63; only its low 16
// bits are read.
constexpr std::size_t NewHeaderOffsetField = 60;

// ---- NE: 16-bit Windows and OS/2 ----

constexpr Format NewExecutable{"ne", "application/x-dosexec", "exe dll scr vbx fon drv cpl"};

// Byte 54 of the NE header names the operating system the module targets.
constexpr std::array<std::string_view, 6> TargetPlatforms{
    "Target platform= unknown",                                   // 00
    "Target platform= OS/2",                                      // 01
    "Target platform= Windows",                                   // 02
    "Target platform= European DOS 4.x",                          // 03
    "Target platform= Windows 386",                               // 04
    "Target platform= BOSS (Borland Operating System Services)",  // 05
};

void DescribeNewExecutable(HeaderContext& run) {
  const std::string_view header = run.State.Window;
  run.State.HeaderFormat = &NewExecutable;
  AppendHeaderLine(run, "Windows or OS/2 (NE header)");
  // Bit 15 of the module flags (the high byte at 13) marks a library.
  AppendHeaderLine(
      run, ByteAt(header, 13) < 0x80 ? "Executable (exe, scr)" : "Program code (dll, vbx, fon)");
  const unsigned platform = ByteAt(header, 54);
  if (platform < TargetPlatforms.size()) AppendHeaderLine(run, TargetPlatforms[platform]);
  // The expected Windows version: minor at 62, major at 63, both decimal, so
  // 3.10 is stored as 0A 03.
  AppendHeaderLine(run, LineText() << "Expected Windows version= " << ByteAt(header, 63) << "."
                                   << ByteAt(header, 62));
}

// ---- LE: virtual device drivers ----

constexpr Format LinearExecutable{"le", "application/x-dosexec", "vxd 386 exe"};

void DescribeLinearExecutable(HeaderContext& run) {
  run.State.HeaderFormat = &LinearExecutable;
  AppendHeaderLine(run, "Windows or OS/2 (LE header)");
  AppendHeaderLine(run, "(vxd)");
}

// ---- PE: 32-bit Windows ----

constexpr Format PortableExecutable{
    "pe", "application/vnd.microsoft.portable-executable",
    "exe dll ocx sys cpl drv efi scr dat mui ax com pyd node winmd tlb acm ime xll"};

struct Machine {
  unsigned Word;
  std::string_view Cpu;
};

// The machine word at 4 of the PE header; other machines get no CPU line.
constexpr std::array<Machine, 3> Machines{{
    {0x014C, "80386"},
    {0x014D, "80486"},
    {0x014E, "80586"},
}};

void DescribePortableExecutable(HeaderContext& run) {
  run.State.HeaderFormat = &PortableExecutable;
  AppendHeaderLine(run, "Windows 32 bit (PE header)");
  const unsigned word = WordAt(run.State.Window, 4);
  for (const Machine& machine : Machines) {
    if (machine.Word == word) AppendHeaderLine(run, LineText() << "Required CPU= " << machine.Cpu);
  }
  AppendHeaderLine(run, "(exe, dat, scr)");
}

// ---- DOS: no new header; tell the tool that made it ----

// A DOS program, whatever made it, and a self-extracting archive, which is
// one, take the same endings.
constexpr std::string_view DosEndings = "exe com ovl ovr";
constexpr Format DosProgram{"mz", "application/x-dosexec", DosEndings};
constexpr Format TLinkProgram{"mz-tlink", "application/x-dosexec", DosEndings};
constexpr Format TurboBasicProgram{"mz-turbo-basic", "application/x-dosexec", DosEndings};
constexpr Format LzexeArchive{"sfx-lzexe", "application/x-dosexec", DosEndings};
constexpr Format LhaArchive{"sfx-lha", "application/x-dosexec", DosEndings};
constexpr Format PkwareArchive{"sfx-pkware", "application/x-dosexec", DosEndings};
constexpr Format Uc2Archive{"sfx-uc2", "application/x-dosexec", DosEndings};

// The upper-case hex digit that writes the low four bits of Value.
std::string_view UpperHexDigit(unsigned value) {
  return std::string_view("0123456789ABCDEF").substr(value & 0xFU, 1);
}

// A self-extracting archive's stub names its maker at a fixed place, some
// with a version text beside it.
struct Version {
  std::string_view Text;
  std::string_view Shown;
};

struct Archiver {
  std::size_t Offset;
  std::string_view Tag;
  std::string_view Line;
  std::size_t VersionOffset;
  std::array<Version, 2> Versions;
  const Format* Is;
};

// Tried in this order; the first tag found decides.
constexpr std::array<Archiver, 4> Archivers{{
    {28, "LZ", "Archiver: LZexe ", 30, {{{"09", "v0.90"}, {"91", "v0.91"}}}, &LzexeArchive},
    {36, "LHA's SFX", "Archiver: LHA's SFX ", 46, {{{"2.12S", "v2.12S"}}}, &LhaArchive},
    {50, "PKWARE", "Archiver: PKWARE", 0, {}, &PkwareArchive},
    {28, "UC2", "Archiver: UC2", 0, {}, &Uc2Archive},
}};

void DescribeDosProgram(HeaderContext& run) {
  HeaderState& state = run.State;
  state.HeaderFormat = &DosProgram;
  AppendHeaderLine(run, "Dos (MZ header)");
  state.WindowOffset = 0;
  ReadWindow(run);
  const std::string_view start = state.Window;

  // TLink writes 01 00 FB at 28 and its version at 31, one hex digit each
  // for major and minor.
  if (header::Holds(header::Bytes(28, "01 00 FB"), state)) {
    state.HeaderFormat = &TLinkProgram;
    const unsigned version = ByteAt(start, 31);
    AppendHeaderLine(run, "Program Code (e.g. exe, ovl, ovr)");
    AppendHeaderLine(run, LineText() << "Linker: Borland TLink v" << UpperHexDigit(version >> 4U)
                                     << "." << UpperHexDigit(version));
    return;
  }
  if (TextAt(start, 32, "TURBO BASIC")) {
    state.HeaderFormat = &TurboBasicProgram;
    AppendHeaderLine(run, "Program Code (e.g. exe, ovl, ovr)");
    AppendHeaderLine(run, "Compiler: Turbo Basic");
    return;
  }
  for (const Archiver& archiver : Archivers) {
    if (!TextAt(start, archiver.Offset, archiver.Tag)) continue;
    state.HeaderFormat = archiver.Is;
    LineText line;
    line << archiver.Line;
    for (const Version& version : archiver.Versions) {
      if (!version.Text.empty() && TextAt(start, archiver.VersionOffset, version.Text)) {
        line << version.Shown;
      }
    }
    AppendHeaderLine(run, "Self-extracting archive (e.g. exe, ovl, ovr)");
    AppendHeaderLine(run, line);
    return;
  }
  AppendHeaderLine(run, "Program Code (e.g. exe, ovl, ovr)");
}

}  // namespace

void IdentifyExecutable(HeaderContext& run) {
  HeaderState& state = run.State;
  state.WindowOffset = WordAt(state.Window, NewHeaderOffsetField);
  ReadWindow(run);
  // The new header's signature, in either case; anything else is a plain
  // DOS program.
  const std::string_view signature = state.Window;
  if (TextAt(signature, 0, "NE")) {
    DescribeNewExecutable(run);
  } else if (TextAt(signature, 0, "LE")) {
    DescribeLinearExecutable(run);
  } else if (TextAt(signature, 0, "PE")) {
    DescribePortableExecutable(run);
  } else {
    DescribeDosProgram(run);
  }
}

std::span<const Format* const> ExecutableFormats() {
  static constexpr const Format* Formats[] = {
      &NewExecutable,     &LinearExecutable, &PortableExecutable, &DosProgram,    &TLinkProgram,
      &TurboBasicProgram, &LzexeArchive,     &LhaArchive,         &PkwareArchive, &Uc2Archive,
  };
  return Formats;
}

}  // namespace tarvolin
