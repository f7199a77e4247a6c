/*
 * Feeds small executables, built in memory, through Analyze and checks the lines, the format id
 * and the read window that come out. Mz, Ne and Pe lay the telling bytes over zeros, the case
 * table pairs each content with its full expected result, and one parameterised test runs them
 * all. Two further tests swap the plain content for a MemoryFileAccess that fails at a chosen
 * operation or counts operations. Those two depend on the exact order of reads, so a read added to
 * or dropped from the analysis changes their numbers.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "identify/header/format.h"
#include "tests/support/fixtures.h"

namespace tarvolin {
namespace {

using testing::Analyze;
using testing::Hex;
using testing::Piece;
using testing::Place;

// All table cases share this name, so differences between their results come from the content
// alone.
constexpr const char* SamplePath = "program.exe";

// One content with everything expected of it. Name also becomes the test's name, so it has to stay
// distinct from the others even after TestName has converted it: gtest rejects two tests of one
// name in a suite.
struct ExecutableCase {
  std::string Name;
  std::string Content;
  // The complete output in order; wording, letter case and trailing blanks all count.
  std::vector<std::string> Lines;
  std::string Id;
  // Where the last window was read: the new header, or 0 for a DOS program.
  std::uint64_t WindowOffset;
};

// gtest finds this through the argument's namespace, so it has to stay beside ExecutableCase.
// Without it gtest would print the parameter as raw bytes.
void PrintTo(const ExecutableCase& c, std::ostream* out) { *out << c.Name; }

// A DOS header with the given pieces over zeros; the new-header offset at 60
// stays 0 unless a piece sets it.
std::string Mz(std::vector<Piece> pieces, std::size_t length = 256) {
  // The fixed header fills bytes 0 to 5, and the callers' pieces start at 28 or later, so they
  // leave it whole. The vector was passed by value, so the insertion does not reach the caller.
  pieces.insert(pieces.begin(), {0, "MZ" + Hex("90 00 03 00")});
  return Place(pieces, length);
}

// A DOS stub pointing at an NE header at 128: the high byte of the module
// flags, the target platform code, and the expected Windows version.
std::string Ne(const char* flags, const char* platform, const char* minorMajor) {
  // Words are stored low byte first, so "80 00" at 60 is 0080, or 128, where the NE pieces begin.
  // The version has its minor byte first: "0A 03" is expected as 3.10 and "5F 04" as 4.95. The
  // last piece ends 64 bytes into the header, well within the 100 bytes of the window.
  return Mz({{60, Hex("80 00")},
             {128, "NE" + Hex("05 3C")},
             {128 + 13, Hex(flags)},
             {128 + 54, Hex(platform)},
             {128 + 62, Hex(minorMajor)}});
}

// A DOS stub pointing at a PE header at 128 with the given machine word.
std::string Pe(const char* machine) {
  // The machine word is given in file order, low byte first: "4C 01" means 014C and is expected to
  // need an 80386, while "01 4C" gets no CPU line.
  return Mz({{60, Hex("80 00")}, {128, "PE" + Hex("00 00") + Hex(machine) + Hex("03 00")}});
}

// These repeat the program's output exactly, because whole lines are compared.
const char* const NeLine = "Windows or OS/2 (NE header)";
// The high flag byte chooses between this line and the next: 7F still counts as a program, 80 and
// FF as a library.
const char* const NeProgram = "Executable (exe, scr)";
const char* const NeLibrary = "Program code (dll, vbx, fon)";
// Expected for every machine word in the table, even 8664. Only the CPU line between this one and
// the ending line comes and goes.
const char* const PeLine = "Windows 32 bit (PE header)";
const char* const PeEnd = "(exe, dat, scr)";
const char* const DosLine = "Dos (MZ header)";
// A recognised linker or compiler keeps this line, whereas a recognised archiver replaces it with
// the one below.
const char* const DosCode = "Program Code (e.g. exe, ovl, ovr)";
const char* const DosArchive = "Self-extracting archive (e.g. exe, ovl, ovr)";

// Several contents hold a decoy. In the case about the low 16 bits, the bytes 80 00 01 00 at 60
// make 65664, where "NE" stands, but their low half makes 128, where "PE" stands; the expected id
// "pe" proves which was used. Where two tools are named at once, their marks lie at separate
// offsets, so both are present and the expected line fixes which one takes precedence.
std::vector<ExecutableCase> ExecutableCases() {
  // The TLink version byte is split into its two hex digits: 51 gives 5.1, 05 gives 0.5 and 1F
  // gives 1.F. In the last case the offset 30 00 is 48, so the window starts just before "PKWARE"
  // at 50 and finds no new header there; the expected window offset 0 shows that the start is read
  // again before the archiver is sought.
  return {
      // Finding the new header.
      {"a new header offset of zero finds the DOS header itself",
       Mz({}),
       {DosLine, DosCode},
       "mz",
       0},
      {"a program beginning ZM is read like one beginning MZ",
       Place({{0, "ZM" + Hex("90 00 03 00")}}, 256),
       {DosLine, DosCode},
       "mz",
       0},
      {"a new header offset past the end reads zeros and so a DOS program",
       Mz({{60, Hex("00 04")}}, 128),
       {DosLine, DosCode},
       "mz",
       0},
      {"only the low 16 bits of the new header offset count",
       Place({{0, Pe("4C 01")}, {60, Hex("80 00 01 00")}, {65664, "NE"}}, 65700),
       {PeLine, "Required CPU= 80386", PeEnd},
       "pe",
       128},
      {"a signature in another place than the new header offset is not seen",
       Mz({{60, Hex("C0 00")}, {128, "PE"}}),
       {DosLine, DosCode},
       "mz",
       0},

      // PE.
      {"a lower case pe signature is a PE header",
       Mz({{60, Hex("80 00")}, {128, "pe" + Hex("00 00 4C 01")}}),
       {PeLine, "Required CPU= 80386", PeEnd},
       "pe",
       128},
      {"machine word 014D needs an 80486",
       Pe("4D 01"),
       {PeLine, "Required CPU= 80486", PeEnd},
       "pe",
       128},
      {"machine word 014E needs an 80586",
       Pe("4E 01"),
       {PeLine, "Required CPU= 80586", PeEnd},
       "pe",
       128},
      {"machine word 8664 has no CPU line", Pe("64 86"), {PeLine, PeEnd}, "pe", 128},
      {"a machine word is read low byte first", Pe("01 4C"), {PeLine, PeEnd}, "pe", 128},

      // NE.
      {"an NE program for Windows 3.10",
       Ne("03", "02", "0A 03"),
       {NeLine, NeProgram, "Target platform= Windows", "Expected Windows version= 3.10"},
       "ne",
       128},
      {"an NE library for OS/2 expecting Windows 3.0",
       Ne("80", "01", "00 03"),
       {NeLine, NeLibrary, "Target platform= OS/2", "Expected Windows version= 3.0"},
       "ne",
       128},
      {"flag byte 7F is still a program",
       Ne("7F", "00", "00 00"),
       {NeLine, NeProgram, "Target platform= unknown", "Expected Windows version= 0.0"},
       "ne",
       128},
      {"an NE library with flag byte FF",
       Ne("FF", "03", "5F 04"),
       {NeLine, NeLibrary, "Target platform= European DOS 4.x", "Expected Windows version= 4.95"},
       "ne",
       128},
      {"target platform 04 is Windows 386",
       Ne("00", "04", "00 03"),
       {NeLine, NeProgram, "Target platform= Windows 386", "Expected Windows version= 3.0"},
       "ne",
       128},
      {"target platform 05 is BOSS",
       Ne("00", "05", "00 03"),
       {NeLine, NeProgram, "Target platform= BOSS (Borland Operating System Services)",
        "Expected Windows version= 3.0"},
       "ne",
       128},
      {"target platform 06 has no line but the version still follows",
       Ne("00", "06", "0A 03"),
       {NeLine, NeProgram, "Expected Windows version= 3.10"},
       "ne",
       128},
      {"target platform FF has no line",
       Ne("00", "FF", "0A 03"),
       {NeLine, NeProgram, "Expected Windows version= 3.10"},
       "ne",
       128},

      // LE.
      {"an LE header is a virtual device driver",
       Mz({{60, Hex("80 00")}, {128, "LE" + Hex("00 00 02 00")}}),
       {"Windows or OS/2 (LE header)", "(vxd)"},
       "le",
       128},

      // DOS programs: the tool that made them.
      {"TLink version byte 30 is TLink 3.0",
       Mz({{28, Hex("01 00 FB 30")}}),
       {DosLine, DosCode, "Linker: Borland TLink v3.0"},
       "mz-tlink",
       0},
      {"TLink version byte 51 is TLink 5.1",
       Mz({{28, Hex("01 00 FB 51")}}),
       {DosLine, DosCode, "Linker: Borland TLink v5.1"},
       "mz-tlink",
       0},
      {"TLink version byte 05 is TLink 0.5",
       Mz({{28, Hex("01 00 FB 05")}}),
       {DosLine, DosCode, "Linker: Borland TLink v0.5"},
       "mz-tlink",
       0},
      {"TLink version digits above 9 are upper case hex",
       Mz({{28, Hex("01 00 FB 1F")}}),
       {DosLine, DosCode, "Linker: Borland TLink v1.F"},
       "mz-tlink",
       0},
      {"TLink wins over Turbo Basic",
       Mz({{28, Hex("01 00 FB 30")}, {32, "TURBO BASIC"}}),
       {DosLine, DosCode, "Linker: Borland TLink v3.0"},
       "mz-tlink",
       0},
      {"a Turbo Basic program",
       Mz({{32, "TURBO BASIC"}}),
       {DosLine, DosCode, "Compiler: Turbo Basic"},
       "mz-turbo-basic",
       0},
      {"Turbo Basic is found in any case",
       Mz({{32, "Turbo Basic"}}),
       {DosLine, DosCode, "Compiler: Turbo Basic"},
       "mz-turbo-basic",
       0},
      {"LZexe 0.90",
       Mz({{28, "LZ09"}}),
       {DosLine, DosArchive, "Archiver: LZexe v0.90"},
       "sfx-lzexe",
       0},
      {"LZexe 0.91",
       Mz({{28, "LZ91"}}),
       {DosLine, DosArchive, "Archiver: LZexe v0.91"},
       "sfx-lzexe",
       0},
      {"an LZexe of another version keeps the trailing blank",
       Mz({{28, "LZ10"}}),
       {DosLine, DosArchive, "Archiver: LZexe "},
       "sfx-lzexe",
       0},
      {"LHA's SFX 2.12S",
       Mz({{36, "LHA's SFX 2.12S"}}),
       {DosLine, DosArchive, "Archiver: LHA's SFX v2.12S"},
       "sfx-lha",
       0},
      {"LHA's SFX of another version keeps the trailing blank",
       Mz({{36, "LHA's SFX 2.13S"}}),
       {DosLine, DosArchive, "Archiver: LHA's SFX "},
       "sfx-lha",
       0},
      {"a PKWARE self extractor",
       Mz({{50, "PKWARE"}}),
       {DosLine, DosArchive, "Archiver: PKWARE"},
       "sfx-pkware",
       0},
      {"a UC2 self extractor",
       Mz({{28, "UC2 SFX"}}),
       {DosLine, DosArchive, "Archiver: UC2"},
       "sfx-uc2",
       0},
      {"LZexe wins over PKWARE",
       Mz({{28, "LZ91"}, {50, "PKWARE"}}),
       {DosLine, DosArchive, "Archiver: LZexe v0.91"},
       "sfx-lzexe",
       0},
      {"a PKWARE stub whose new header offset points into it is found in the reloaded window",
       Mz({{50, "PKWARE"}, {60, Hex("30 00")}}),
       {DosLine, DosArchive, "Archiver: PKWARE"},
       "sfx-pkware",
       0},
  };
}

// Holds no state of its own and only binds the parameter type, so the cases cannot influence one
// another.
class Executable : public ::testing::TestWithParam<ExecutableCase> {};

TEST_P(Executable, WritesItsLines) {
  const ExecutableCase& c = GetParam();
  SCOPED_TRACE(c.Name);
  const auto outcome = Analyze(c.Content, SamplePath);
  // Checked first so that a missing line below can be put down to the analysis and not to a failed
  // read.
  EXPECT_TRUE(outcome.View.Failures.empty());
  EXPECT_EQ(outcome.View.HeaderLines, c.Lines);
  // This has to be an ASSERT, because the next line follows the pointer.
  ASSERT_NE(outcome.State.HeaderFormat, nullptr);
  EXPECT_EQ(outcome.State.HeaderFormat->Id, c.Id);
  EXPECT_EQ(outcome.State.WindowOffset, c.WindowOffset);
  // The contents are at least 128 bytes long, and a new header at 128 has at least another 128
  // bytes after it, so both sizes are full reads that do not touch the end.
  EXPECT_EQ(outcome.State.Window.size(), 100U);
  EXPECT_EQ(outcome.State.Sample.size(), 128U);
}

// The table is a list of values, so a case added there becomes a test without any change here.
INSTANTIATE_TEST_SUITE_P(IdentifyExecutable, Executable, ::testing::ValuesIn(ExecutableCases()),
                         [](const auto& instance) {
                           // gtest accepts only letters, digits and underscores in such names,
                           // while the case names contain blanks and punctuation.
                           return testing::TestName(instance.param.Name);
                         });

TEST(IdentifyExecutable, AFailedReadKeepsTheLinesWrittenBeforeIt) {
  struct FailureCase {
    std::string Name;
    // The number of the first failing operation, counted from 0 with the open included.
    int FailFrom;
    std::vector<std::string> Lines;
  };
  // On a file without a head, operation 0 is the open, 1 the sample, 2 the
  // reload at 0, 3 the window at the new header, 4 the DOS branch's reload.
  const FailureCase cases[] = {
      {"a failure reading the new header leaves no line", 3, {}},
      {"a failure reloading a DOS program keeps its first line", 4, {DosLine}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a fresh object so that its count starts at 0 again; a shared one would carry
    // the operations and the failure of the case before.
    MemoryFileAccess files(0);
    // This content would give three lines if read in full: the DOS line, the archive line and
    // "Archiver: PKWARE". Getting only the first therefore shows that the failed reload cut the
    // output short.
    files.Add(SamplePath, Mz({{50, "PKWARE"}}));
    files.FailFromOperation(c.FailFrom, "Permission denied");
    const auto outcome = Analyze(files, SamplePath);
    EXPECT_EQ(outcome.View.HeaderLines, c.Lines);
    // Exactly one entry is expected, so the error must be reported once and unaltered.
    EXPECT_EQ(outcome.View.Failures, std::vector<std::string>{"Permission denied"});
  }
}

TEST(IdentifyExecutable, NewHeadersAreReadOnceAndDosProgramsTwice) {
  // Without a head, every read counts: the open, the sample, then the chain's.
  MemoryFileAccess files(0);
  // The first program ends at its new header and the second falls back to the DOS branch, which
  // needs one more read.
  files.Add("new.exe", Pe("4C 01"));
  files.Add("dos.exe", Mz({}));
  Analyze(files, "new.exe");
  // Two operations for the open and the sample, then two for the chain.
  EXPECT_EQ(files.Operations(), 2 + 2);
  Analyze(files, "dos.exe");
  // The counter runs on across both calls: 4 from the first file plus 5 from the second make 9.
  // Swapping the two calls would break the check above.
  EXPECT_EQ(files.Operations(), 2 + 2 + 2 + 3);
}

}  // namespace
}  // namespace tarvolin
