/*
 * Checks, against whole in-memory files, which lines the header analysis writes and which format
 * it settles on for the second half of the signature table. Each RowCase pairs file content with
 * the exact lines and format id expected; the parameterised test passes the content to Analyze and
 * compares the Outcome. Separate tests cover the window reload, the file length, the character set
 * and injected file failures. The last test reads the signature tables themselves, without any
 * analysis, and shares ExpectEndingsListed with the row test so that line texts and listed endings
 * agree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "identify/header/chain.h"
#include "tests/support/fixtures.h"

namespace tarvolin {
namespace {

using testing::Analyze;
using testing::Hex;
using testing::Place;
using namespace std::string_literals;

// A 128-byte file that begins with the given bytes, zeros after them.
std::string Starting(const std::string& bytes) { return Place({{0, bytes}}, 128); }

// A null HeaderFormat, meaning that no header signature settled the type, gives an empty id. The
// row for regedit in lower case expects exactly that.
std::string_view IdOf(const testing::Outcome& outcome) {
  return outcome.State.HeaderFormat == nullptr ? std::string_view{}
                                               : outcome.State.HeaderFormat->Id;
}

// Splits at white space through stream extraction, so runs of blanks give no empty words and blank
// text gives an empty list. EndingsNamedIn relies on this, since its all_of test would accept an
// empty word.
std::vector<std::string> Words(std::string_view text) {
  std::istringstream stream{std::string(text)};
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// The endings a line names in parentheses: "(e.g. wb2, wb1)" names wb2 and
// wb1; "(little-endian)" names none.
std::vector<std::string> EndingsNamedIn(std::string_view line) {
  std::vector<std::string> endings;
  // Only the first pair of parentheses counts. When there is no '(' the second search starts at
  // npos and finds nothing, and the check below returns before substr uses either value; without
  // it, open + 1 would wrap round to 0.
  const std::size_t open = line.find('(');
  const std::size_t close = line.find(')', open);
  if (open == std::string_view::npos || close == std::string_view::npos) return endings;
  std::string inside(line.substr(open + 1, close - open - 1));
  // Turning commas into blanks lets Words separate the list: "e.g. wb2, wb1" becomes e.g., wb2 and
  // wb1. Left in, the comma would stay on wb2 and make it fail the test below.
  std::replace(inside.begin(), inside.end(), ',', ' ');
  for (const std::string& word : Words(inside)) {
    // An ending here is one to four lower case letters or digits. "e.g." has four characters but
    // fails on its dots, and "little-endian" is too long as well as hyphenated. Any short lower
    // case word in parentheses counts, so a new line text must not put one there unless the format
    // lists it. The casts matter because islower and isdigit are undefined for negative char
    // values.
    const bool plain = word.size() <= 4 && std::all_of(word.begin(), word.end(), [](char c) {
                         return std::islower(static_cast<unsigned char>(c)) ||
                                std::isdigit(static_cast<unsigned char>(c));
                       });
    if (plain) endings.push_back(word);
  }
  return endings;
}

// The check runs one way: an ending named in a line has to be in format.Endings, but Endings may
// hold more than the lines mention. A line without parentheses, such as "Version= 5", adds no
// expectation.
void ExpectEndingsListed(const Format& format, const std::vector<std::string>& lines) {
  const std::vector<std::string> listed = Words(format.Endings);
  for (const std::string& line : lines) {
    for (const std::string& ending : EndingsNamedIn(line)) {
      // Compares whole words, so a listed wk would not satisfy wk1. EXPECT_NE lets the loop go on
      // and report further missing endings in the same run.
      EXPECT_NE(std::find(listed.begin(), listed.end(), ending), listed.end())
          << format.Id << " does not list " << ending << " named in \"" << line << "\"";
    }
  }
}

// One file and its expected result. Name serves as trace text and, through TestName, as the test's
// name, so two names must still differ once punctuation and blanks are gone. Lines has to match in
// full and in order; an empty Id means that no header format is expected.
struct RowCase {
  std::string Name;
  std::string Content;
  std::vector<std::string> Lines;
  std::string Id;
};

// googletest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// RowCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.Name; }

// A program information file: checksum at 1, the title padded with blanks to
// 30 characters at 2, the program's path at 36.
std::string ProgramInformation(const std::string& path, std::size_t length) {
  // The title has 13 characters, so resize adds 17 blanks and it fills offsets 2 to 31; 32 to 35
  // stay zero before the path. Place treats the length as a minimum, but a 15-character path ends
  // at 51, far below the lengths used here, so the file gets exactly the requested length. The
  // Windows version test depends on that.
  std::string title = "MS-DOS Editor";
  title.resize(30, ' ');
  return Place({{0, Hex("00 78")}, {2, title}, {36, path}}, length);
}

// The written line shows 24 characters of title, 13 of text and 11 blanks, although the fixture
// pads the title to 30.
const std::string EditTitle = "Windows title: MS-DOS Editor" + std::string(11, ' ');
// The path takes a fixed 50 characters: 15 of text and 35 zero bytes, which the written line
// keeps. They come from a std::string because a plain literal would end at its first zero byte
// when converted.
const std::string EditPath = "Path & Filename: c:\\dos\\edit.com" + std::string(35, '\0');

// The four bytes after RIFF are the little-endian chunk size, 0x1024 or 4132, more than the 128
// bytes of the file that Starting builds. The wave row therefore expects recognition even though
// the size does not match the file.
std::string Riff(const std::string& form) { return "RIFF" + Hex("24 10 00 00") + form; }

const char* const PcxLine = "PC Paintbrush bitmap image (pcx)";
const char* const TgaLine = "Truevision TarGA bitmap image (tga)";
// ExpectEndingsListed takes wpd, doc, wp5 and wp6 from this text, so the format with the id
// wordperfect has to list all four.
const char* const WordPerfectText = "WordPerfect text (e.g. wpd, doc, wp5, wp6)";

// Many rows are near neighbours whose value lies in the one field that differs. After 00 00 02 00,
// six zero bytes give TarGA, 06 04 06 00 08 00 gives Lotus, and the same bytes ending in 01 fall
// to the general Quattro Pro line, so these rows guard how the shared prefix is divided. In the
// ZIP rows the byte at 4 is 0A, or 10, for 1.xx and 14, or 20, for 2.xx, while 0B, or 11, gets no
// version line.
std::vector<RowCase> RowCases() {
  // The Paintbrush bounds are little-endian 16-bit numbers from offset 4: Xmin, Ymin, Xmax, Ymax.
  // A side is maximum - minimum + 1: 7F 02 is 639, giving 640, and DF 01 is 479, giving 480. The
  // extreme case has X from 0 to 65535, giving 65536, and Y from 65535 to 0, giving -65534, so the
  // bounds count as unsigned but the result needs a wider signed type. The WordPerfect rows vary
  // byte 9 for the file type, 10 and 11 for the version, and 12 and 13 for the key.
  return {
      // MacPaint to Portable Bitmap.
      {"a MacPaint file without a MacBinary header",
       Starting(Hex("00 00 00 02 00 00 00 00 00 00")),
       {"MacPaint bitmap image (mac, pnt)", "No header"},
       "macpaint"},
      {"a MacBinary header whose file type is PNTG",
       Place({{0, Hex("00 08")}, {2, "DRAWING1"}, {65, "PNTGMPNT"}}, 128),
       {"MacPaint bitmap image (mac, pnt)", "With header"},
       "macpaint"},
      {"a MacBinary header whose file type is pntg in lower case",
       Place({{0, Hex("00 08")}, {2, "DRAWING1"}, {65, "pntgMPNT"}}, 128),
       {"MacPaint bitmap image (mac, pnt)", "With header"},
       "macpaint"},
      {"a metafile header record of 88 bytes is an enhanced metafile",
       Starting(Hex("01 00 00 00 58 00 00 00")),
       {"Enhanced Windows Metafile (emf)"},
       "emf"},
      {"any other file beginning 01 00 00 00 is an Access database",
       Starting(Hex("01 00 00 00 6C")),
       {"Ms Access database (mdb)"},
       "mdb"},
      {"MThd is a MIDI sequence",
       Starting("MThd" + Hex("00 00 00 06 00 01")),
       {"MIDI-sequention sound (mid)"},
       "midi"},
      {"mdat in lower case at 4 is a QuickTime movie",
       Place({{0, Hex("00 00 10 00")}, {4, "mdat"}}, 128),
       {"Apple QuickTime MOVie (mov)"},
       "mov"},
      {"MDAT in capitals at 4 is a QuickTime movie",
       Place({{0, Hex("00 00 10 00")}, {4, "MDAT"}}, 128),
       {"Apple QuickTime MOVie (mov)"},
       "mov"},
      {"a pack header is an MPEG movie",
       Starting(Hex("00 00 01 BA 44 00")),
       {"MPEG movie (mpg)"},
       "mpeg"},
      {"LinS is a Microsoft Paint picture",
       Starting("LinS" + Hex("20 00 10 00")),
       {"Microsoft Paint (msp)"},
       "msp"},
      {"P4 is a binary portable bitmap",
       Starting("P4\n8 1\n"),
       {"Portable Bitmap image, binary encoded (pbm)"},
       "pbm"},
      {"P1 is an ascii portable bitmap",
       Starting("P1\n2 1\n0 1\n"),
       {"Portable Bitmap image, ascii encoded (pbm)"},
       "pbm"},

      // Paintbrush: the size is computed in signed arithmetic.
      {"a 640 by 480 Paintbrush picture of version 5",
       Starting(Hex("0A 05 01 08 00 00 00 00 7F 02 DF 01")),
       {PcxLine, "Version= 5", "Size= 640x480"},
       "pcx"},
      {"Xmin 10 above Xmax 0 gives width -9",
       Starting(Hex("0A 05 01 08 0A 00 00 00 00 00 00 00")),
       {PcxLine, "Version= 5", "Size= -9x1"},
       "pcx"},
      {"Xmax 32768 gives width 32769 without overflow",
       Starting(Hex("0A 05 01 08 00 00 00 00 00 80 00 00")),
       {PcxLine, "Version= 5", "Size= 32769x1"},
       "pcx"},
      {"the widest and the most negative bounds give 65536 and -65534",
       Starting(Hex("0A 03 01 01 00 00 FF FF FF FF 00 00")),
       {PcxLine, "Version= 3", "Size= 65536x-65534"},
       "pcx"},

      // PDF to Pictor.
      {"%PDF is a PDF document", Starting("%PDF-1.7\n"), {"Portable Document Format (pdf)"}, "pdf"},
      {"%pdf in lower case is a PDF document",
       Starting("%pdf-1.4\n"),
       {"Portable Document Format (pdf)"},
       "pdf"},
      {"80 01 is a Type 1 font",
       Starting(Hex("80 01 10 00 00 00") + "%!FontType1"),
       {"Adobe Type 1 Font (pfb)"},
       "pfb"},
      {"P5 is a binary portable graymap",
       Starting("P5\n8 1\n255\n"),
       {"Portable Graymap image, binary encoded (pgm)"},
       "pgm"},
      {"P2 is an ascii portable graymap",
       Starting("P2\n2 1\n255\n"),
       {"Portable Graymap image, ascii encoded (pgm)"},
       "pgm"},
      {"34 12 is a Pictor picture",
       Starting(Hex("34 12 40 01 C8 00")),
       {"PC Paint/Pictor (pic)"},
       "pictor"},

      // Program information to CompuServe RLE.
      {"a program information file shows its title and lower cased path",
       ProgramInformation("C:\\DOS\\EDIT.COM", 546),
       {"Shortcut to MS-DOS program (pif)", EditTitle, EditPath},
       "pif"},
      {"IN; and a carriage return is an HPGL plot",
       Starting("IN;\rSP1;"),
       {"HPGL Plotter File (plt)"},
       "hpgl"},
      {"pm at 3 is a PMA archive",
       Starting(Hex("24 1A") + "-pm2-"),
       {"Archive format (pma)"},
       "pma"},
      {"the PNG signature",
       Starting(Hex("89 50 4E 47 0D 0A 1A 0A")),
       {"Portable Network Graphics (png)"},
       "png"},
      {"P6 is a binary portable pixmap",
       Starting("P6\n8 1\n255\n"),
       {"Portable Pixelmap, binary encoded (ppm)"},
       "ppm"},
      {"P3 is an ascii portable pixmap",
       Starting("P3\n1 1\n255\n"),
       {"Portable Pixelmap, ascii encoded (ppm)"},
       "ppm"},
      {"8BPS of version 1 is a Photoshop image",
       Starting("8BPS" + Hex("00 01 00 00 00 00 00 00 00 03")),
       {"Adobe Photoshop (psd)"},
       "psd"},
      {"E3 82 85 96 is a password list",
       Starting(Hex("E3 82 85 96 00 00")),
       {"Pwl file (pwl)"},
       "pwl"},
      {"QLIIFAX is a Quick Link fax",
       Starting("QLIIFAX\0"s),
       {"Quick Link II fax file (qfx)"},
       "qfx"},
      {"Rar is a RAR archive", Starting("Rar!" + Hex("1A 07 00")), {"Archive (rar)"}, "rar"},
      {"59 A6 6A 95 is a Sun raster image",
       Starting(Hex("59 A6 6A 95 00 00 00 20")),
       {"Sun Raster Images (ras)"},
       "sunraster"},
      {"REGEDIT in capitals is a registry export",
       Starting("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER]\r\n"),
       {"Registration file for W95 (reg)"},
       "reg"},
      {"regedit in lower case is not, and ends as plain text",
       Starting("regedit4\r\n\r\n"),
       {"Could be OEM (Dos) or ANSI (Windows) text", "(e.g. txt, asc, doc, bat)"},
       ""},
      {"00 02 00 00 is a RIFF image",
       Starting(Hex("00 02 00 00 01 00")),
       {"RIFF image (rif)"},
       "rif"},
      {"escape G H is a CompuServe RLE image",
       Starting(Hex("1B 47 48 6D 30 30")),
       {"Compuserve bitmap image (rle)"},
       "compuserve-rle"},

      // Rich text to SYLK.
      {"rich text shows the character after {\\rtf as its version",
       Starting("{\\rtf1\\ansi"),
       {"Rich Text Format (rtf)", "Version= 1.00"},
       "rtf"},
      {"[ver] is an Ami Pro document",
       Starting("[ver]\r\n\t4\r\n"),
       {"Ami Professional document (sam)"},
       "amipro"},
      {"F8 00 is a Scodl image", Starting(Hex("F8 00 01 00")), {"Scodl (scd)"}, "scodl"},
      {"C:\\Myfile is a Scitex CT image",
       Starting("C:\\Myfile.sct"),
       {"Scitex CT bitmap-image (sct)"},
       "scitex-ct"},
      {"ID;P is a symbolic link file",
       Starting("ID;PWXL;N;E\r\n"),
       {"SYmbolic LinK (slk)"},
       "sylk"},

      // TarGA, TIFF, TrueType, UC2, VOC, WAV.
      {"a compressed colour-mapped TarGA",
       Starting(Hex("00 01 09 00 00 00 01 18 00 00")),
       {TgaLine, "8 Bit compressed"},
       "tga"},
      {"an uncompressed colour-mapped TarGA",
       Starting(Hex("00 01 01 00 00 00 01 18 00 00")),
       {TgaLine, "8 Bit uncompressed"},
       "tga"},
      {"a compressed true-colour TarGA",
       Starting(Hex("00 00 0A 00 00 00 00 00 00 00")),
       {TgaLine, "16 or 24 Bit compressed"},
       "tga"},
      {"six zero bytes after 00 00 02 00 make a TarGA image, never Quattro Pro",
       Starting(Hex("00 00 02 00 00 00 00 00 00 00")),
       {TgaLine, "16 or 24 Bit uncompressed"},
       "tga"},
      {"II is an Intel-order TIFF",
       Starting("II*" + Hex("00 08 00 00 00")),
       {"Tagged Image File Format (tif) or", "Corel Photo-Paint (cpt)",
        "Intel byte order (little-endian)"},
       "tiff"},
      {"ii in lower case is an Intel-order TIFF",
       Starting("ii*"),
       {"Tagged Image File Format (tif) or", "Corel Photo-Paint (cpt)",
        "Intel byte order (little-endian)"},
       "tiff"},
      {"MM is a Motorola-order TIFF",
       Starting("MM" + Hex("00 2A 00 00 00 08")),
       {"Tagged Image File Format (tif)", "Motorola byte order (big-endian)"},
       "tiff"},
      {"mm in lower case is a Motorola-order TIFF",
       Starting("mm" + Hex("00 2A")),
       {"Tagged Image File Format (tif)", "Motorola byte order (big-endian)"},
       "tiff"},
      {"00 01 00 00 00 is a TrueType font",
       Starting(Hex("00 01 00 00 00 0C 00 80")),
       {"TrueType Font (ttf)"},
       "ttf"},
      {"UC2 is a UC2 archive", Starting("UC2\x1A"), {"Archive (uc2)"}, "uc2"},
      {"Creative and a blank is a Soundblaster sound",
       Starting("Creative Voice File\x1A"),
       {"Soundblaster Sound (voc)"},
       "voc"},
      {"a RIFF WAVE form with its format chunk is a wave sound",
       Starting(Riff("WAVEfmt ")),
       {"WAVe PCM Sound (wav)"},
       "wav"},

      // The spreadsheets that share TarGA's first four bytes.
      {"a 1-2-3 version record is a Lotus spreadsheet",
       Starting(Hex("00 00 02 00 06 04 06 00 08 00")),
       {"Lotus 1-2-3 spreadsheet (wk1)"},
       "lotus123"},
      {"version byte 01 is Quattro Pro for Windows",
       Starting(Hex("00 00 02 00 01 00 00 00 00 00")),
       {"Quattro Pro/Win spreadsheet (wb1)"},
       "quattropro"},
      {"version byte 02 is Quattro Pro 6",
       Starting(Hex("00 00 02 00 02 00")),
       {"Quattro Pro/Win spreadsheet v6 (wb2)"},
       "quattropro"},
      {"version byte 20 is Quattro Pro for DOS",
       Starting(Hex("00 00 02 00 20 51")),
       {"Quattro Pro/Dos spreadsheet (wq1)"},
       "quattropro"},
      {"a 1-2-3 record differing in its tenth byte falls to the Quattro Pro fallback",
       Starting(Hex("00 00 02 00 06 04 06 00 08 01")),
       {"Quattro Pro spreadsheet (e.g. wb2, wb1, wq2, wq1)"},
       "quattropro"},
      {"00 00 1A 00 00 is a 1-2-3 release 3 spreadsheet",
       Starting(Hex("00 00 1A 00 00 10 04 00")),
       {"Lotus 1-2-3 spreadsheet (wk3)"},
       "lotus123"},
      {"00 00 1A 00 02 is a 1-2-3 release 4 spreadsheet",
       Starting(Hex("00 00 1A 00 02 10 04 00")),
       {"Lotus 1-2-3 spreadsheet (wk4)"},
       "lotus123"},
      {"a Works spreadsheet",
       Starting(Hex("FF 00 02 00 04 04 05 54 02 00")),
       {"Ms Works spreadsheet (wks)"},
       "works-wks"},
      {"an Aldus placeable header is a metafile",
       Starting(Hex("D7 CD C6 9A 00 00 00 00")),
       {"Windows MetaFile image (wmf)"},
       "wmf"},

      // WordPerfect.
      {"WordPerfect text with version bytes 00 00 is 5.0",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 0A 00 00 00 00")),
       {WordPerfectText, "Version= 5.0"},
       "wordperfect"},
      {"WordPerfect with major version 02 is 5.1+",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 0A 02 00 00 00")),
       {WordPerfectText, "Version= 5.1+"},
       "wordperfect"},
      {"WordPerfect with only a minor version is 5.1+",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 0A 00 01 00 00")),
       {WordPerfectText, "Version= 5.1+"},
       "wordperfect"},
      {"a key byte at 12 marks an encrypted WordPerfect file",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 0A 00 00 4B 00")),
       {WordPerfectText, "Version= 5.0", "File is encrypted"},
       "wordperfect"},
      {"a key byte at 13 alone also marks it encrypted",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 0A 02 00 00 2A")),
       {WordPerfectText, "Version= 5.1+", "File is encrypted"},
       "wordperfect"},
      {"file type 16 is a WordPerfect graphic",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 16 01 00")),
       {"WordPerfect Graphic (wpg)", "Version= 5.1+"},
       "wordperfect"},
      {"file type 19 is a macro resource",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 19 00 00")),
       {"WordPerfect Macro ReSource (mrs)", "Version= 5.0"},
       "wordperfect"},
      {"file type 40 is a colour palette",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 40 00 00")),
       {"WordPerfect color Palette (wpp)", "Version= 5.0"},
       "wordperfect"},
      {"any other file type gets the general WordPerfect line",
       Starting(Hex("FF 57 50 43 10 00 00 00 01 01 02 00")),
       {"WordPerfect (e.g. wpd, wpt, wcm)", "Version= 5.1+"},
       "wordperfect"},

      // Works to ZOO.
      {"01 FE is a Works document",
       Starting(Hex("01 FE 32 00 00 00")),
       {"Ms Works document (wps)"},
       "works-wps"},
      {"Write text beginning 31 BE holds no OLE objects",
       Starting(Hex("31 BE 00 00 00 AB")),
       {"Windows Write text (wri)"},
       "write"},
      {"Write text beginning 32 BE holds OLE objects",
       Starting(Hex("32 BE 00 00 00 AB")),
       {"Windows Write text (wri)", "Contains OLE objects"},
       "write"},
      {"CORWAV is a wavelet image",
       Starting("CORWAV" + Hex("00 00 00 00 01")),
       {"Wavelet Compressed Bitmap image (wvl)"},
       "wavelet"},
      {"a BIFF 2 record is Excel 2.1",
       Starting(Hex("09 00 04 00 02 00 10 00")),
       {"Ms Excel 2.1 spreadsheet (xls)"},
       "excel"},
      {"a BIFF 3 record is Excel 3.0",
       Starting(Hex("09 02 06 00 00 00 10 00")),
       {"Ms Excel 3.0 spreadsheet (xls)"},
       "excel"},
      {"a BIFF 4 record is Excel 4.0",
       Starting(Hex("09 04 06 00 00 00 10 00")),
       {"Ms Excel 4.0 spreadsheet (xls)"},
       "excel"},
      {"a ZIP member needing version 10 needs 1.xx",
       Starting(Hex("50 4B 03 04 0A 00")),
       {"ZIP archive (zip)", "Version needed= 1.xx"},
       "zip"},
      {"a ZIP member needing version 20 needs 2.xx",
       Starting(Hex("50 4B 03 04 14 00")),
       {"ZIP archive (zip)", "Version needed= 2.xx"},
       "zip"},
      {"a ZIP member needing version 11 gets no version line",
       Starting(Hex("50 4B 03 04 0B 00")),
       {"ZIP archive (zip)"},
       "zip"},
      {"ZOO is a ZOO archive", Starting("ZOO 2.10 Archive.\x1A"), {"ZOO archive (zoo)"}, "zoo"},
  };
}

class SignatureRowMToZ : public ::testing::TestWithParam<RowCase> {};

TEST_P(SignatureRowMToZ, WritesItsLines) {
  const RowCase& c = GetParam();
  SCOPED_TRACE(c.Name);
  const testing::Outcome outcome = Analyze(c.Content);
  EXPECT_TRUE(outcome.View.Failures.empty());
  // Vector equality checks the number, order and text of the lines, trailing blanks and zero bytes
  // included, so an extra line fails too. The ZIP row for version 11 relies on this, as it expects
  // the archive line alone.
  EXPECT_EQ(outcome.View.HeaderLines, c.Lines);
  EXPECT_EQ(IdOf(outcome), c.Id);
  // The plain text row ends without a header format, so the pointer has to be tested before it is
  // dereferenced. The endings are checked here against the lines really written, while the last
  // test checks those stored in the table.
  if (outcome.State.HeaderFormat != nullptr) {
    ExpectEndingsListed(*outcome.State.HeaderFormat, outcome.View.HeaderLines);
  }
}

// googletest does not accept blanks or punctuation in the names of parameterised tests, so
// TestName turns each sentence into one word: "MThd is a MIDI sequence" becomes
// MThdIsAMIDISequence.
INSTANTIATE_TEST_SUITE_P(SignaturesMToZ, SignatureRowMToZ, ::testing::ValuesIn(RowCases()),
                         [](const auto& instance) {
                           return testing::TestName(instance.param.Name);
                         });

// Both blocks use the 640 by 480 picture from the rows. The first checks the state after a good
// reload, the second the order of steps: the reload has to come before the first line is written,
// or its failure would leave that line behind.
TEST(SignaturesMToZ, PaintbrushReloadsTheWindowBeforeItsFirstLine) {
  const std::string content = Starting(Hex("0A 05 01 08 00 00 00 00 7F 02 DF 01"));
  {
    SCOPED_TRACE("the reload leaves the first 100 bytes in the window");
    const testing::Outcome outcome = Analyze(content);
    // The file has 128 bytes, so a window of exactly the first 100 can be told from one that holds
    // the whole file.
    EXPECT_EQ(outcome.State.Window, content.substr(0, 100));
  }
  {
    SCOPED_TRACE("a failed reload leaves no line of the row");
    MemoryFileAccess files(0);
    files.Add("/tmp/picture.pcx", content);
    files.FailFromOperation(2, "The file is locked");  // 0 the open, 1 the sample, 2 the reload
    const testing::Outcome outcome = Analyze(files, "/tmp/picture.pcx");
    EXPECT_TRUE(outcome.View.HeaderLines.empty());
    EXPECT_EQ(outcome.View.Failures, std::vector<std::string>{"The file is locked"});
    // The failed reload does not take the dump away, but the extension falls back to Unknown.
    EXPECT_EQ(outcome.View.DumpRows.size(), 8U);
    EXPECT_EQ(outcome.View.ExtensionText, "Unknown");
  }
}

// Only the amount of zero padding differs between the cases, so the length alone must decide
// whether a Windows line appears, and that line goes between the type and the title. 545 and 546
// are neighbours: a single extra byte must remove the Windows 3.1 line.
TEST(SignaturesMToZ, ProgramInformationTellsTheWindowsVersionByLength) {
  struct LengthCase {
    const char* Name;
    std::size_t Length;
    std::vector<std::string> Lines;
  };
  const std::vector<LengthCase> cases = {
      {"545 bytes were written by Windows 3.1",
       545,
       {"Shortcut to MS-DOS program (pif)", "Windows 3.1", EditTitle, EditPath}},
      {"546 bytes name no Windows version",
       546,
       {"Shortcut to MS-DOS program (pif)", EditTitle, EditPath}},
      {"967 bytes were written by Windows 95",
       967,
       {"Shortcut to MS-DOS program (pif)", "Windows 95", EditTitle, EditPath}},
      {"995 bytes were written by Windows 95",
       995,
       {"Shortcut to MS-DOS program (pif)", "Windows 95", EditTitle, EditPath}},
  };
  for (const LengthCase& c : cases) {
    // The cases share one test, so the trace is what tells which length a failure belongs to.
    SCOPED_TRACE(c.Name);
    const testing::Outcome outcome = Analyze(ProgramInformation("C:\\DOS\\EDIT.COM", c.Length));
    EXPECT_EQ(outcome.View.HeaderLines, c.Lines);
    EXPECT_EQ(IdOf(outcome), "pif");
  }
}

TEST(SignaturesMToZ, ProgramInformationPathIsLowerCasedInWindows1252) {
  // C9 is a capital E with acute accent; its small form is E9.
  const testing::Outcome outcome = Analyze(ProgramInformation("C:\\\xC9TUDES\\RUN.BAT", 546));
  // ASSERT rather than EXPECT, because the next check indexes element 2, which a shorter list does
  // not have. The three lines are type, title and path, as 546 bytes add no Windows line.
  ASSERT_EQ(outcome.View.HeaderLines.size(), 3U);
  // The 17 characters of path and 33 zero bytes again make 50. Lower casing limited to A to Z
  // would leave C9 unchanged and fail here. The \xE9 escape ends before the t only because t is
  // not a hex digit.
  EXPECT_EQ(outcome.View.HeaderLines[2],
            "Path & Filename: c:\\\xE9tudes\\run.bat" + std::string(33, '\0'));
}

// The length is asked for after the type line is out, so the failure leaves that line but no
// Windows version, title or path. In the Paintbrush test the failing step comes before the first
// line, and none is kept.
TEST(SignaturesMToZ, ProgramInformationLengthFailureKeepsTheFirstLine) {
  MemoryFileAccess files;
  files.Add("/tmp/edit.pif", ProgramInformation("C:\\DOS\\EDIT.COM", 545));
  files.FailFromOperation(1, "The file has gone");  // 0 is the open, 1 the length query
  const testing::Outcome outcome = Analyze(files, "/tmp/edit.pif");
  EXPECT_EQ(outcome.View.HeaderLines, std::vector<std::string>{"Shortcut to MS-DOS program (pif)"});
  EXPECT_EQ(outcome.View.Failures, std::vector<std::string>{"The file has gone"});
  EXPECT_EQ(outcome.View.ExtensionText, "Unknown");
}

// The machine-readable verdicts: one id per format, with the same type and
// endings wherever it is used, and every ending a row's lines name listed.
TEST(SignaturesMToZ, EveryRowNamesItsFormatConsistently) {
  // Holds addresses of formats and views of their ids, not copies, so the table behind
  // SignaturesMToZ has to outlive both loops.
  std::map<std::string_view, const Format*> byId;
  for (const header::Row& row : header::SignaturesMToZ()) {
    const Format& format = row.Is;
    SCOPED_TRACE(std::string(format.Id));
    // Needs its own check because all_of is true for an empty id and would let it through.
    ASSERT_FALSE(format.Id.empty());
    EXPECT_TRUE(std::all_of(format.Id.begin(), format.Id.end(), [](char c) {
      return std::islower(static_cast<unsigned char>(c)) ||
             std::isdigit(static_cast<unsigned char>(c)) || c == '-';
    }));
    const std::vector<std::string> endings = Words(format.Endings);
    EXPECT_FALSE(endings.empty());
    for (const std::string& ending : endings) {
      EXPECT_EQ(ending.find('.'), std::string::npos) << ending;
      // Counting each ending within its own list must give 1; a repeated ending gives 2 and is
      // reported at each of its places.
      EXPECT_EQ(std::count(endings.begin(), endings.end(), ending), 1) << ending;
    }
    std::vector<std::string> lines;
    for (std::string_view line : row.Lines) lines.emplace_back(line);
    ExpectEndingsListed(format, lines);

    // emplace leaves an entry that is already there and returns it with first false, so a later
    // row is compared with the first row that had its id. Rows may share an id and differ in their
    // lines, but not in Mime or Endings.
    const auto [seen, first] = byId.emplace(format.Id, &format);
    if (!first) {
      EXPECT_EQ(seen->second->Mime, format.Mime);
      EXPECT_EQ(seen->second->Endings, format.Endings);
    }
  }
  // An id of the first half names the same format there, if at all.
  for (const header::Row& row : header::SignaturesAToL()) {
    // Ids that only the first half uses are skipped. A shared id must have the same Mime and
    // Endings on both sides, so a change to one table has to be repeated in the other.
    const auto found = byId.find(row.Is.Id);
    if (found == byId.end()) continue;
    SCOPED_TRACE(std::string(row.Is.Id) + " is used in both halves");
    EXPECT_EQ(found->second->Mime, row.Is.Mime);
    EXPECT_EQ(found->second->Endings, row.Is.Endings);
  }
}

}  // namespace
}  // namespace tarvolin
