// Binary formats told by their own structure, where the shared MIME
// database's magic misses or misnames them: each check on bytes built here
// and on files made by the tools that make them, then the judge's verdict
// on them with and without names.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "identify/header/format.h"
#include "magic/content_sniffer.h"
#include "magic/database_magic.h"
#include "scan/analyzer.h"
#include "scan/standard_input.h"
#include "scan_to_text.h"
#include "support/fixtures.h"
#include "support/scratch_directory.h"
#include "verdict/binary_structure.h"
#include "verdict/judge.h"
#include "verdict/wide_text.h"

namespace tarvolin::verdict {
namespace {

using testing::Hex;
using testing::Place;

std::string Repeat(const std::string& bytes, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += bytes;
  return out;
}

std::string TypeOf(std::string_view bytes, std::optional<std::uint64_t> size) {
  const std::optional<StructureKind> kind = StructureKindOf(ByteView(bytes, size));
  return kind ? std::string(kind->Mime) : std::string();
}

// The first 40-odd bytes of each kind of file, the file's size where it is
// longer than they are.
struct StructureCase {
  const char* What;
  std::string Bytes;
  std::string_view Mime;  // empty: no format of the table
  std::uint64_t Size = 0;
};

// A terminfo entry: the names "xterm", a boolean, a number, a string and
// its table.
const std::string Terminfo = Hex("1A 01 06 00 01 00 01 00 01 00 02 00") +
                             std::string("xterm\0", 6) + Hex("01 00 50 00 00 00 61 00");
const std::string WideTerminfo = Hex("1E 02 06 00 01 00 01 00 01 00 02 00") +
                                 std::string("xterm\0", 6) + Hex("01 00 50 00 00 00 00 00 61 00");
const std::string Gdbm64 =
    Hex("CF 9A 57 13 00 10 00 00 00 10 00 00 00 00 00 00 00 10 00 00 09 00 00 00"
        "00 10 00 00 A6 00 00 00 00 40 00 00 00 00 00 00");
const std::string GdbmBig32 =
    Hex("13 57 9A CD 00 00 02 00 00 00 02 00 00 00 02 00 00 00 00 07 00 00 02 00 00 00 00 1A"
        "00 00 08 00");
const std::string StlHeader = Place({{0, "binary model"}}, 80) + Hex("01 00 00 00");
const std::string Triangle =
    Hex("00 00 00 00 00 00 80 3F") + std::string(40, '\x3F') + Hex("00 00");
std::string Icc(std::string_view size, std::uint64_t length, std::string_view version = "\x02") {
  return Place({{0, std::string(size)},
                {8, std::string(version)},
                {12, "mntrGRAYXYZ "},
                {36, "acspAPPL"},
                {128, Hex("00 00 00 01")}},
               static_cast<std::size_t>(length));
}
const std::string MachObject = Hex(
    "CF FA ED FE 07 00 00 01 03 00 00 00 01 00 00 00 04 00 00 00 B8 01 00 00 00 20 00 00 00 00 00 "
    "00");
std::string Coff(std::string_view optionalHeader) {
  return Place({{0, Hex("64 86 01 00 00 00 00 00 3C 00 00 00 01 00 00 00")},
                {16, std::string(optionalHeader)},
                {20, ".text"}},
               78);
}
// A BOF of version 0406 (release 2), a range, an integer cell, EOF.
const std::string Wk1 = Hex(
    "00 00 02 00 06 04 06 00 08 00 00 00 00 00 01 00 01 00 0D 00 07 00 FF 00 00 00 00 2A 00 01 00 "
    "00 00");
const std::string QuattroPro = Hex("00 00 02 00 20 51 01 00 00 00");
const std::string Wk3 = Hex("00 00 1A 00 00 10 04 00") + std::string(22, '\0') + Hex("01 00 00 00");
// One 32 by 32 image of 48 bytes at offset 22.
std::string Cursor(std::string_view offset) {
  return Hex("00 00 02 00 01 00 20 20 00 00 00 00 00 00 30 00 00 00") + std::string(offset) +
         Hex("28 00 00 00") + std::string(44, '\0');
}
const std::string Collection =
    std::string("ttcf") +
    Hex("00 01 00 00 00 00 00 01 00 00 00 10 00 01 00 00 00 01 00 10 00 00 00 00");
const std::string Voice = std::string("Creative Voice File\x1A") + Hex("1A 00 0A 01 29 11 01 00");
const std::string Sgi = Place({{0, Hex("01 DA 00 01 00 03 00 40 00 30 00 03")}}, 600);
// MPEG-2 layer II at 160 kbit/s and 16 kHz: frames of 1440 bytes.
const std::string LayerTwoFrame = Hex("FF F5 E8 C4") + std::string(1436, '\x55');
const std::string LayerThreeFrame = Hex("FF F3 E8 C4") + std::string(716, '\x55');
// GUIDs as ASF writes them.
const std::string AsfHeader = Hex("30 26 B2 75 8E 66 CF 11 A6 D9 00 AA 00 62 CE 6C");
const std::string StreamProperties = Hex("91 07 DC B7 B7 A9 CF 11 8E E6 00 C0 0C 20 53 65");
const std::string AudioMedia = Hex("40 9E 69 F8 4D 5B CF 11 A8 FD 00 80 5F 5C 44 2B");
const std::string VideoMedia = Hex("C0 EF 19 BC 4D 5B CF 11 A8 FD 00 80 5F 5C 44 2B");
std::string Asf(const std::string& media) {
  return AsfHeader + Hex("46 00 00 00 00 00 00 00 01 00 00 00 01 02") + StreamProperties +
         Hex("28 00 00 00 00 00 00 00") + media + std::string(64, '\0');
}
// An EBML header of document type "matroska", a segment of unknown size
// and its Tracks element with one entry of the given type.
std::string Matroska(std::string_view trackType) {
  return Hex("1A 45 DF A3 8B 42 82 88") + "matroska" + Hex("18 53 80 67 01 FF FF FF FF FF FF FF") +
         Hex("16 54 AE 6B 85 AE 83 83 81") + std::string(trackType) + std::string(16, '\0');
}

const std::string Wasm = Hex("00 61 73 6D 01 00 00 00 01 05 01 60 00 01 7F");
// Python 3.11's magic number, flags 0, a time and a size.
const std::string Bytecode = Hex("A7 0D 0D 0A 00 00 00 00 C6 1C 3A 6B 0F 00 00 00 E3 00");
// One dimension "x" of length 3.
const std::string Netcdf = std::string("CDF\x01") + Hex("00 00 00 00 00 00 00 0A 00 00 00 01") +
                           Hex("00 00 00 01 78 00 00 00 00 00 00 03");
const std::string HtmlHelp = std::string("ITSF") + Hex("03 00 00 00 60 00 00 00 01 00 00 00") +
                             Hex("02 28 6D B1 00 00 00 00") +
                             Hex("10 FD 01 7C AA 7B D0 11 9E 0C 00 A0 C9 22 E6 EC");
// A 64 by 48 picture of 24 bits in a pixel, Z format, its window nameless.
std::string Xwd(std::string_view version) {
  return Place({{0, Hex("00 00 00 65")},
                {4, std::string(version)},
                {8, Hex("00 00 00 02 00 00 00 18 00 00 00 40 00 00 00 30 00 00 00 00 00 00 00 01")},
                {32, Hex("00 00 00 20 00 00 00 01 00 00 00 20 00 00 00 18")}},
               120);
}
// dBase III with a memo file, two fields, ten records of 20 bytes.
const std::string Dbase = Place({{0, Hex("83 7B 07 1A 0A 00 00 00 61 00 14 00")},
                                 {32, "NAME"},
                                 {43, "C"},
                                 {64, "NOTE"},
                                 {75, "M"},
                                 {96, "\x0D"}},
                                97);
// An HDF5 superblock of version 0 or 2 with 8-byte offsets and lengths,
// at the start or behind a user block of text padded with NULs.
const std::string Hdf5V0 = "\x89HDF\r\n\x1A\n" + Hex("00 00 00 00 00 08 08 00 04 00 10 00");
const std::string Hdf5V2 = "\x89HDF\r\n\x1A\n" + Hex("02 08 08 00 00 00 00 00");
std::string BehindUserBlock(std::size_t length, const std::string& superblock) {
  return Place({{0, "Notes kept before the data.\n"}, {length, superblock}}, length + 64);
}

// A level 5 MAT-file's header, written little-endian.
std::string Matlab(std::string_view order) {
  return Place({{0, "MATLAB 5.0 MAT-file, Platform: GLNX86"},
                {124, Hex("00 01")},
                {126, std::string(order)},
                {128, Hex("0F 00 00 00 58 00 00 00")}},
               136, ' ');
}

// An RPM package's lead, of the given type (1: source), and the start of
// its signature header.
std::string RpmLead(std::string_view type) {
  return Place({{0, Hex("ED AB EE DB 03 00")},
                {6, std::string(type)},
                {8, Hex("00 01")},
                {10, "hello-1.0-1"},
                {76, Hex("00 01 00 05")},
                {96, Hex("8E AD E8 01")}},
               112);
}

const StructureCase StructureCases[] = {
    {"a compiled terminfo entry", Terminfo, "application/x-terminfo"},
    {"a terminfo entry with 32-bit numbers", WideTerminfo, "application/x-terminfo"},
    {"a terminfo entry whose sections pass the file's end is none",
     Terminfo.substr(0, Terminfo.size() - 1), ""},
    {"terminfo names that are not text are none",
     Terminfo.substr(0, 12) + "\x01" + Terminfo.substr(13), ""},
    {"a GNU dbm database with 64-bit offsets, little-endian", Gdbm64, "application/x-gdbm", 16384},
    {"a GNU dbm database with 32-bit offsets, big-endian", GdbmBig32, "application/x-gdbm", 2048},
    {"a GNU dbm magic whose directory is not as large as its bits say is none",
     Gdbm64.substr(0, 20) + Hex("08") + Gdbm64.substr(21), "", 16384},
    {"a binary STL model", StlHeader + Triangle, "model/stl"},
    {"a binary STL model whose header begins as the text form's",
     "solid" + StlHeader.substr(5) + Triangle, "model/stl"},
    {"a binary STL model one byte short is none", StlHeader + Triangle.substr(1), ""},
    {"an ICC profile whose size reads as an MPEG start code", Icc(Hex("00 00 01 B3"), 0x1B3),
     "application/vnd.iccprofile"},
    {"an ICC profile longer than its file is none", Icc(Hex("00 00 01 B3"), 0x1B2), ""},
    {"an ICC profile of no published version is none", Icc(Hex("00 00 01 B3"), 0x1B3, "\x07"), ""},
    {"a 64-bit Mach-O object", MachObject, "application/x-mach-o", 624},
    {"Mach-O load commands that pass the file's end are none", MachObject, "", 400},
    {"a universal Mach-O file of two",
     Hex("CA FE BA BE 00 00 00 02 01 00 00 07 00 00 00 03 00 00 10 00"
         "00 00 10 00 00 00 00 0C 01 00 00 0C 00 00 00 00 00 00 20 00 00 00 10 00 00 00 00 0E"),
     "application/x-mach-o", 0x3000},
    {"a Java class file is no Mach-O file", Hex("CA FE BA BE 00 00 00 37") + std::string(40, '\0'),
     ""},
    {"a COFF object file", Coff(Hex("00 00")), "application/x-coff"},
    {"a COFF file with an optional header is an image, not an object", Coff(Hex("F0 00")), ""},
    {"a Lotus 1-2-3 release 2 worksheet", Wk1, "application/vnd.lotus-1-2-3"},
    {"a Lotus 1-2-3 release 3 worksheet", Wk3, "application/vnd.lotus-1-2-3"},
    {"a Lotus record stream cut before its EOF is no worksheet", Wk1.substr(0, Wk1.size() - 4), ""},
    {"a longer Lotus record stream walks to the end of the head",
     Wk1.substr(0, Wk1.size() - 4) + Wk1.substr(18, 11), "application/vnd.lotus-1-2-3", 5000},
    {"a Quattro Pro worksheet is neither Lotus's nor a cursor", QuattroPro, ""},
    {"a Windows cursor", Cursor(Hex("16 00 00 00")), "image/x-win-bitmap"},
    {"a cursor whose image passes the file's end is none", Cursor(Hex("17 00 00 00")), ""},
    {"a TrueType collection", Collection, "font/collection"},
    {"Creative Voice", Voice, "audio/x-voc"},
    {"Creative Voice with a wrong check word is none", Voice.substr(0, 24) + Hex("28 11"), ""},
    {"an SGI image", Sgi, "image/x-sgi"},
    {"an SGI image of four dimensions is none", Sgi.substr(0, 5) + Hex("04") + Sgi.substr(6), ""},
    {"a PCL job",
     "\x1B"
     "E\x1B&l0O\x1B&l26A",
     "application/vnd.hp-pcl"},
    {"a PJL job entering PCL",
     "\x1B%-12345X@PJL\r\n@PJL ENTER LANGUAGE = PCL\r\n\x1B"
     "E",
     "application/vnd.hp-pcl"},
    {"a PJL job entering PostScript is no PCL",
     "\x1B%-12345X@PJL\r\n@PJL ENTER LANGUAGE = POSTSCRIPT\r\n%!PS\n", ""},
    {"MPEG layer II frames", Repeat(LayerTwoFrame, 3), "audio/mp2"},
    {"MPEG layer III frames are no layer II", Repeat(LayerThreeFrame, 3), ""},
    {"a layer II frame whose next one is missing is none",
     LayerTwoFrame + std::string(1440, '\x55') + LayerTwoFrame, ""},
    {"an ASF file of audio alone", Asf(AudioMedia), "audio/x-ms-wma"},
    {"an ASF file with a video stream is not audio alone", Asf(VideoMedia), ""},
    {"a Matroska file of audio alone", Matroska("\x02"), "audio/x-matroska"},
    {"a Matroska file with a video track", Matroska("\x01"), "video/x-matroska"},
    {"a Matroska file of subtitles alone says nothing", Matroska("\x11"), ""},
    {"a WebAssembly module", Wasm, "application/wasm"},
    {"a WebAssembly text is no module", "(module)\n", ""},
    {"a compiled Python module of a release the database does not know", Bytecode,
     "application/x-python-bytecode"},
    {"a compiled Python module with flags no release writes is none",
     Bytecode.substr(0, 4) + Hex("07") + Bytecode.substr(5), ""},
    {"a module compiled by Python 2.7, whose header is a time alone",
     Hex("03 F3 0D 0A C6 1C 3A 6B 63 00 00 00 00"), "application/x-python-bytecode"},
    {"a Python header followed by no code object is none", Bytecode.substr(0, 16) + Hex("00 00"),
     ""},
    {"a classic NetCDF file", Netcdf, "application/x-netcdf"},
    {"NetCDF of an unknown version is none", "CDF\x03" + Netcdf.substr(4), ""},
    {"a compiled HTML Help file", HtmlHelp, "application/vnd.ms-htmlhelp"},
    {"an X Window dump", Xwd(Hex("00 00 00 07")), "image/x-xwindowdump"},
    {"an X10 window dump is not X11's", Xwd(Hex("00 00 00 06")), ""},
    {"a dBase table", Dbase, "application/x-dbf", 97 + 200 + 1},
    {"a dBase header whose records do not make the file is none", Dbase, "", 97 + 199},
    {"a MATLAB MAT-file", Matlab("IM"), "application/x-matlab-data"},
    {"a MATLAB header with no byte order after it is no MAT-file", Matlab("  "), ""},
    {"a JDK module", Hex("4A 4D 01 00 50 4B 03 04 14 00"), "application/x-java-jmod"},
    {"an HDF5 file", Hdf5V0 + std::string(64, '\0'), "application/x-hdf"},
    {"an HDF5 file behind a user block", BehindUserBlock(1024, Hdf5V2), "application/x-hdf"},
    {"an HDF5 superblock where no user block ends is none", BehindUserBlock(700, Hdf5V2), ""},
    {"an HDF5 superblock of an unknown version is none",
     BehindUserBlock(512, Hdf5V2.substr(0, 8) + Hex("07") + Hdf5V2.substr(9)), ""},
    {"a source RPM", RpmLead(Hex("00 01")), "application/x-source-rpm"},
    {"a binary RPM is left to the database", RpmLead(Hex("00 00")), ""},
    {"an RPM lead without its signature header is none",
     RpmLead(Hex("00 01")).substr(0, 96) + "    ", ""},
    {"a PKCS #1 RSA key, integers alone, is no PKCS #8 key",
     Hex("30 0D 02 01 00 02 02 00 C5 02 01 03 02 01 07"), ""},
    {"a digest's algorithm and value are no encrypted key",
     Hex("30 31 30 0D 06 09 60 86 48 01 65 03 04 02 01 05 00 04 20") + std::string(32, '\x5A'), ""},
    {"a PKCS #7 message of content type 7 is none",
     Hex("30 0F 06 09 2A 86 48 86 F7 0D 01 07 07 A0 02 30 00"), ""},
    {"a JNG image", Hex("8B 4A 4E 47 0D 0A 1A 0A 00 00 00 10 4A 48 44 52 00 00 00 10"),
     "image/x-jng"},
    {"a JNG signature before another chunk is none",
     Hex("8B 4A 4E 47 0D 0A 1A 0A 00 00 00 0D 49 48 44 52 00 00 00 10"), ""},
    {"GSM 06.10 frames", Repeat("\xD2" + std::string(32, '\x38'), 10), "audio/x-gsm"},
    {"GSM frames of a length no frames make are none", Repeat("\xD2" + std::string(32, '\x38'), 10),
     "", 331},
    {"a frame without the GSM signature is none",
     Repeat("\xD2" + std::string(32, '\x38'), 9) + "\xE2" + std::string(32, '\x38'), ""},
    {"too few GSM frames to tell", Repeat("\xD2" + std::string(32, '\x38'), 7), ""},
    {"an OpenPGP key packet of an unknown version is none",
     Hex("98 33 07 6B 3A 1D D7 16 09 2B 06 01 04 01 DA 47 0F 01") + std::string(40, '\x11'), ""},
    {"an OpenPGP packet longer than its file is none",
     Hex("88 86 04 00 16 08 00 2E 16 21 04") + std::string(40, '\x11'), ""},
};

TEST(StructureKindOf, TellsEachFormatByItsStructure) {
  for (const StructureCase& c : StructureCases) {
    SCOPED_TRACE(c.What);
    const std::uint64_t size = c.Size != 0 ? c.Size : c.Bytes.size();
    EXPECT_EQ(TypeOf(c.Bytes, size), c.Mime);
  }
}

// Each case cut at every length, and each byte of its first 64 changed, is
// read within its bytes (the sanitizers' builds see any read past them).
TEST(StructureKindOf, ReadsNoByteBeyondTheHead) {
  for (const StructureCase& c : StructureCases) {
    for (std::size_t length = 0; length <= c.Bytes.size(); ++length) {
      const std::vector<char> cut(c.Bytes.begin(), c.Bytes.begin() + static_cast<long>(length));
      const std::string_view bytes(cut.data(), cut.size());
      TypeOf(bytes, std::nullopt);
      TypeOf(bytes, c.Size != 0 ? c.Size : c.Bytes.size());
    }
    std::vector<char> changed(c.Bytes.begin(), c.Bytes.end());
    for (std::size_t at = 0; at < std::min<std::size_t>(64, changed.size()); ++at) {
      changed[at] = static_cast<char>(changed[at] ^ 0xFF);
      TypeOf(std::string_view(changed.data(), changed.size()), changed.size());
      changed[at] = static_cast<char>(changed[at] ^ 0xFF);
    }
  }
}

std::string Fixture(std::string_view name) {
  std::ifstream in(std::string(TARVOLIN_SOURCE_DIR) + "/tests/binary/" + std::string(name),
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FixtureCase {
  std::string_view File;
  std::string_view Mime;
};

TEST(StructureKindOf, TellsTheFilesOfRealTools) {
  const FixtureCase cases[] = {
      {"pubring.gpg", "application/pgp-keys"},
      {"note.txt.sig", "application/pgp-signature"},
      {"note.txt.gpg", "application/pgp-encrypted"},
      {"note-symmetric.gpg", "application/pgp-encrypted"},
      {"cert.der", "application/pkix-cert"},
      {"bundle.p12", "application/pkcs12"},
      {"key.p8", "application/pkcs8"},
      {"key.p8e", "application/pkcs8-encrypted"},
      {"request.p10", "application/pkcs10"},
      {"certs.p7b", "application/x-pkcs7-certificates"},
      {"note.txt.p7s", "application/pkcs7-signature"},
      {"note-signed.p7m", "application/pkcs7-mime"},
      {"note-enveloped.p7m", "application/pkcs7-mime"},
      {"user-block.h5", "application/x-hdf"},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string bytes = Fixture(c.File);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(TypeOf(bytes, bytes.size()), c.Mime);
    // A file cut short of its first packet, element or superblock is none.
    EXPECT_EQ(TypeOf(bytes, 8), "");
  }
}

struct WideCase {
  const char* What;
  std::string Bytes;
  bool Text;
};

TEST(HoldsWideText, DecodesUtf16AndUtf32ToText) {
  const std::string line =
      "Gr\xFC\xDF"
      "e aus K\xF6ln, zweite Zeile\n";
  std::string little = Hex("FF FE");
  std::string big = Hex("FE FF");
  std::string unmarked;
  std::string wide = Hex("FF FE 00 00");
  for (const char c : line) {
    little += std::string{c, '\0'};
    big += std::string{'\0', c};
    wide += std::string{c, '\0', '\0', '\0'};
  }
  for (const char c : "Zweite Zeile und mehr: " + line) unmarked += std::string{c, '\0'};
  const WideCase cases[] = {
      {"UTF-16 little-endian after its mark", little, true},
      {"UTF-16 big-endian after its mark", big, true},
      {"UTF-32 after its mark", wide, true},
      {"UTF-16 without a mark, as ASCII and NULs", unmarked, true},
      {"a surrogate pair", Hex("FF FE 3D D8 00 DE 0A 00"), true},
      {"a lone low surrogate is none", Hex("FF FE 00 DE 0A 00"), false},
      {"a NUL character is none", little + std::string(2, '\0'), false},
      {"binary data after the mark is none", Hex("FF FE 01 00 02 00 03 00"), false},
      {"a few ASCII characters with NULs, unmarked, are too few", unmarked.substr(0, 12), false},
  };
  for (const WideCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(HoldsWideText(c.Bytes), c.Text);
  }
}

// The judge on the system's database, with the header chain's verdict
// where it has one.
class StructureJudgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (magic::ContentSniffer::System().Magic().Matches().empty())
      GTEST_SKIP() << "no shared MIME database on this system";
  }
  static Verdict Judged(std::string_view name, std::string_view head,
                        const Format* header = nullptr) {
    Evidence evidence;
    evidence.Kind = FileKind::Regular;
    evidence.Name = name;
    evidence.Head = head;
    evidence.Header = header;
    evidence.Size = head.size();
    return Judge(evidence);
  }
};

constexpr Format MpegHeader{"mpeg", "video/mpeg", "mpg"};

struct JudgedCase {
  const char* What;
  std::string_view Name;
  std::string Bytes;
  std::string_view Mime;
  bool Mismatch = false;
};

TEST_F(StructureJudgeTest, TypesEachFormatWithOrWithoutItsName) {
  const std::string cert = Fixture("cert.der");
  const std::string bundle = Fixture("bundle.p12");
  const std::string keyring = Fixture("pubring.gpg");
  const std::string hdf5 = Fixture("user-block.h5");
  std::string utf16 = Hex("FF FE");
  for (const char c : std::string_view("print('hello, world')\n")) utf16 += std::string{c, '\0'};
  const JudgedCase cases[] = {
      {"a certificate named .der takes the database's name of .der", "cert.der", cert,
       "application/x-x509-ca-cert"},
      {"a certificate named .cer takes the database's name of .cer", "cert.cer", cert,
       "application/pkix-cert"},
      {"a nameless certificate", "", cert, "application/pkix-cert"},
      {"a nameless PKCS #12 bundle is no certificate", "", bundle, "application/pkcs12"},
      {"a keyring named .gpg", "trusted.gpg", keyring, "application/pgp-keys"},
      {"a nameless keyring", "", keyring, "application/pgp-keys"},
      {"a Mach-O object named .o, as ELF objects are", "object.o",
       MachObject + std::string(592, '\0'), "application/x-mach-o"},
      {"a COFF object named .obj, as Wavefront models are", "object.obj", Coff(Hex("00 00")),
       "application/x-coff"},
      {"a Lotus worksheet named .wks", "sheet.wks", Wk1, "application/vnd.lotus-1-2-3"},
      {"a nameless Windows cursor", "", Cursor(Hex("16 00 00 00")), "image/x-win-bitmap"},
      {"a nameless HDF5 file behind a user block", "", hdf5, "application/x-hdf"},
      {"a nameless source RPM", "", RpmLead(Hex("00 01")), "application/x-source-rpm"},
      {"a nameless PKCS #8 key", "", Fixture("key.p8"), "application/pkcs8"},
      {"a PKCS #8 key named .der, as certificates are, is still a key", "key.der",
       Fixture("key.p8"), "application/pkcs8"},
      {"a nameless detached signature", "", Fixture("note.txt.p7s"), "application/pkcs7-signature"},
      {"a source RPM named .rpm", "hello-1.0-1.rpm", RpmLead(Hex("00 01")),
       "application/x-source-rpm"},
      {"a compiled terminfo entry named .sys", "ansi.sys", Terminfo, "application/x-terminfo"},
      {"UTF-16 text named .txt", "utf16.txt", utf16, "text/plain"},
      {"UTF-16 text takes its name's kind of text", "hello.py", utf16, "text/x-python"},
      {"nameless UTF-16 text", "", utf16, "text/plain"},
      {"a TGA picture of two by two pixels", "",
       Hex("00 00 02 00 00 00 00 00 00 00 00 00 02 00 02 00 18 20") + std::string(12, '\x7F'),
       "image/x-tga"},
      {"a MATLAB level 4 file is no TGA picture", "",
       Hex("00 00 03 E8 00 00 00 01 00 00 00 09 00 00 00 00 00 00 00 0B") +
           std::string("testdouble\0", 11) + std::string(72, '\x40'),
       "application/octet-stream"},
      {"a cursor named as a PNG picture is a mismatch", "picture.png", Cursor(Hex("16 00 00 00")),
       "image/x-win-bitmap", true},
  };
  for (const JudgedCase& c : cases) {
    SCOPED_TRACE(c.What);
    const Verdict verdict = Judged(c.Name, c.Bytes);
    EXPECT_EQ(verdict.Mime, c.Mime) << verdict.Rule;
    EXPECT_EQ(verdict.Mismatch, c.Mismatch) << verdict.Rule;
    EXPECT_FALSE(verdict.Description.empty()) << verdict.Mime;
  }
}

TEST_F(StructureJudgeTest, ANameOfTheSameTypeSecondsALikelyStructure) {
  const std::string keyring = Fixture("pubring.gpg");
  EXPECT_EQ(Judged("", keyring).Sure, Confidence::Likely);
  EXPECT_EQ(Judged("trusted.gpg", keyring).Sure, Confidence::Certain);
  EXPECT_EQ(Judged("sheet.wks", Wk1).Sure, Confidence::Certain);
  // A name of another kind leaves it likely, and is no mismatch then.
  const Verdict underOther = Judged("keys.bin", keyring);
  EXPECT_EQ(underOther.Sure, Confidence::Likely);
  EXPECT_FALSE(underOther.Mismatch);
}

TEST_F(StructureJudgeTest, AnIccProfileWhoseSizeReadsAsAnMpegStartIsAProfile) {
  const std::string profile = Icc(Hex("00 00 01 B3"), 0x1B3);
  for (const std::string_view name : {"", "sgray.icc"}) {
    SCOPED_TRACE(name);
    const Verdict verdict = Judged(name, profile, &MpegHeader);
    EXPECT_EQ(verdict.Mime, "application/vnd.iccprofile");
    EXPECT_EQ(verdict.Sure, Confidence::Certain);
    EXPECT_FALSE(verdict.Mismatch);
  }
}

// The scan hands the judge the file's size, which a binary STL's count of
// triangles must make.
TEST(StructureInAScan, TheFilesSizeReachesTheJudge) {
  const testing::ScratchDirectory directory;
  const std::string model = directory.Write("cube", StlHeader + Triangle);
  const std::string cut = directory.Write("cut", StlHeader + Triangle + "x");
  const std::string list = directory.Write("list", model + "\n" + cut + "\n");
  const std::string json = scan::ScanToText(list, 1);
  const std::size_t second = json.find(cut);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(json.substr(0, second).find("\"mime\": \"model/stl\""), std::string::npos) << json;
  EXPECT_EQ(json.substr(second).find("model/stl"), std::string::npos) << json;
}

// Standard input's data short of the analysis's reach is the whole file.
TEST(StructureInAScan, StandardInputsLengthReachesTheJudge) {
  scan::StandardInput data;
  data.Data = StlHeader + Triangle;
  EXPECT_EQ(scan::Analyzer(&data).Analyze("-").Type.Mime, "model/stl");
}

// A member's length, from its archive's directory, reaches the judge too.
TEST(StructureInAScan, AMembersLengthReachesTheJudge) {
  const testing::ScratchDirectory directory;
  const std::string list =
      directory.Write("list", std::string(TARVOLIN_SOURCE_DIR) + "/tests/binary/models.tar\n");
  scan::PathSource::Settings paths;
  paths.FilesFrom = list;
  scan::Diagnostics diagnostics;
  scan::PathSource source(std::move(paths), diagnostics);
  scan::ScanSettings settings;
  settings.Form = scan::OutputForm::Json;
  settings.Jobs = 1;
  settings.Containers.Members = true;
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = ::open_memstream(&buffer, &size);
  scan::Output output(out);
  scan::Scan(source, settings, diagnostics, output);
  std::fclose(out);
  const std::string json(buffer, size);
  std::free(buffer);
  const std::size_t member = json.find("models.tar#cube.stl");
  ASSERT_NE(member, std::string::npos) << json;
  EXPECT_NE(json.find("\"mime\": \"model/stl\"", member), std::string::npos) << json;
}

}  // namespace
}  // namespace tarvolin::verdict
