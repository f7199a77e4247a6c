#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "identify/header/chain.h"
#include "identify/header/format.h"
#include "tests/support/fixtures.h"

namespace tarvolin {
namespace {

using testing::Analyze;
using testing::Hex;
using testing::Place;
using namespace std::string_literals;

constexpr const char* SamplePath = "sample.bin";

// What a row should write for a small file. An empty Lines with Matches
// false means that none of these rows may take the file: it belongs further
// down the chain.
struct RowCase {
  std::string Name;
  std::string Content;
  std::vector<std::string> Lines;
  std::string Id;
  bool Matches = true;
};

void PrintTo(const RowCase& c, std::ostream* out) { *out << c.Name; }

RowCase NoneOfThese(std::string name, std::string content) {
  return {std::move(name), std::move(content), {}, "", false};
}

const std::vector<std::string> PostScript3{"Adobe Illustrator (ai) or",
                                           "Encapsulated Postscript (eps)", "Adobe v.3.0"};

// 30 bytes of a binary EPS header, then the PostScript text.
std::string BinaryEps(const std::string& text) {
  return Hex("C5 D0 D3 C6 1E 00 00 00 40 12 00 00") + std::string(18, '\0') + text;
}

std::string Riff(const std::string& form) { return "RIFF" + Hex("24 10 00 00") + form; }

// BITMAPFILEHEADER and the start of BITMAPINFOHEADER, fields in file order.
std::string Bitmap(const char* width, const char* height, const char* bits,
                   const char* compression) {
  return Place({{0, "BM"},
                {2, Hex("36 10 0E 00")},
                {10, Hex("36 00 00 00 28 00 00 00")},
                {18, Hex(width)},
                {22, Hex(height)},
                {26, Hex("01 00")},
                {28, Hex(bits)},
                {30, Hex(compression)}},
               54);
}

const char* const BitmapLine = "Bitmap image (bmp, dib, rle)";
const char* const GifLine = "Graphics Interchange Format (gif)";
const char* const JpegLine = "JPEG - JFIF Compliant image (jpg, jif, jpe)";
const char* const LzhLine = "Archive (lzh, lha)";

std::string Lzh(const char* tag) { return Hex("24 1A") + tag + Hex("10 00 00 00 20 00 00 00"); }

std::vector<RowCase> RowCases() {
  return {
      // PostScript.
      {"an EPSF first line gives both versions",
       "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n",
       {"Adobe Illustrator (ai) or", "Encapsulated Postscript (eps)", "Adobe v.3.0", "EPSF v.3.0"},
       "ps"},
      {"a plain PostScript first line gives the Adobe version alone", "%!PS-Adobe-3.0\n%%Title\n",
       PostScript3, "ps"},
      {"a lower case ps signature and epsf still count",
       "%!ps-adobe-2.0 epsf-1.2\n",
       {"Adobe Illustrator (ai) or", "Encapsulated Postscript (eps)", "Adobe v.2.0", "EPSF v.1.2"},
       "ps"},
      {"the Adobe version copies whatever stands at 11",
       "%!PS hello world\n",
       {"Adobe Illustrator (ai) or", "Encapsulated Postscript (eps)", "Adobe v.wor"},
       "ps"},
      {"a bare PS signature copies the zero bytes past its end",
       "%!PS",
       {"Adobe Illustrator (ai) or", "Encapsulated Postscript (eps)",
        "Adobe v." + std::string(3, '\0')},
       "ps"},
      {"a binary EPS header with both versions at 30",
       BinaryEps("%!PS-Adobe-2.0 EPSF-1.2\n"),
       {"Encapsulated Postscript (eps)", "Adobe v.2.0", "EPSF v.1.2"},
       "eps"},
      {"a binary EPS header without EPSF gives the Adobe version alone",
       BinaryEps("%!PS-Adobe-3.0\n"),
       {"Encapsulated Postscript (eps)", "Adobe v.3.0"},
       "eps"},
      {"a binary EPS header finds EPSF without Adobe",
       BinaryEps("%!PS-Xxxxx-3.0 EPSF-3.0\n"),
       {"Encapsulated Postscript (eps)", "EPSF v.3.0"},
       "eps"},
      {"a binary EPS header with other text at 30 gives its first line alone",
       BinaryEps("Hello, this is no PostScript\n"),
       {"Encapsulated Postscript (eps)"},
       "eps"},

      // RIFF forms.
      {"a RIFF ACON form is a moving cursor", Riff("ACONanih"), {"Moving cursor (ani)"}, "ani"},
      {"a RIFF AVI form is a movie", Riff("AVI LIST"), {"Movie (avi)"}, "avi"},
      {"a RIFF CDR form is CorelDraw 3",
       Riff("CDR vrsn"),
       {"CorelDraw v3.0 vector image (cdr)"},
       "cdr"},
      {"a RIFF CDR4 form is CorelDraw 4",
       Riff("CDR4vrsn"),
       {"CorelDraw v4.0 vector image (cdr)"},
       "cdr"},
      {"a RIFF CDR5 form is CorelDraw 5",
       Riff("CDR5vrsn"),
       {"CorelDraw v5.0 vector image (cdr), Template (cdt) or Pattern (pat)"},
       "cdr"},
      {"a RIFF CDR6 form is CorelDraw 6",
       Riff("CDR6vrsn"),
       {"CorelDraw v6.0 vector image (cdr), Template (cdt) or Pattern (pat)"},
       "cdr"},
      {"a RIFF CMX1 form is a presentation exchange file",
       Riff("CMX1cont"),
       {"Corel Presentation Exchange (cmx)"},
       "cmx"},
      {"CMX1 at 8 counts whatever stands at 0",
       Hex("12 34 56 78 9A BC DE F0") + "CMX1",
       {"Corel Presentation Exchange (cmx)"},
       "cmx"},
      NoneOfThese("a RIFF WAVE form passes every RIFF row here", Riff("WAVEfmt ")),
      NoneOfThese("a RIFF form in lower case is no cursor", "riff" + Hex("24 10 00 00") + "ACON"),

      // Archives and images, A to C.
      {"1A 08 is an arc archive", Hex("1A 08 41 2E 54 58 54"), {"arc archive (arc)"}, "arc"},
      {"1A 18 is an arc archive", Hex("1A 18 41 2E 54 58 54"), {"arc archive (arc)"}, "arc"},
      {"60 EA is an arj archive", Hex("60 EA 26 00 1E 06"), {"arj archive (arj)"}, "arj"},
      {"BA( is an OS/2 bitmap array", "BA(\0\0\0"s, {"OS/2 Warp image (bga)"}, "bga"},
      {"a 640 by 480 bitmap of 24 bits per pixel",
       Bitmap("80 02 00 00", "E0 01 00 00", "18 00", "00 00 00 00"),
       {BitmapLine, "Size= 640x480", "Colors= 16777216", "Compression= None"},
       "bmp"},
      {"a top down bitmap shows its stored negative height as a large number",
       Bitmap("80 02 00 00", "20 FF FF FF", "08 00", "01 00 00 00"),
       {BitmapLine, "Size= 640x65312", "Colors= 256", "Compression= RLE 8-bit/pixel"},
       "bmp"},
      {"a bit count of 50 shows its colours in scientific form",
       Bitmap("01 00 00 00", "01 00 00 00", "32 00", "02 00 00 00"),
       {BitmapLine, "Size= 1x1", "Colors= 1.12589990684262E+15", "Compression= RLE 4-bit/pixel"},
       "bmp"},
      {"a bit count of 255 and compression 3 give a huge count and no compression line",
       Bitmap("01 00 00 00", "01 00 00 00", "FF 00", "03 00 00 00"),
       {BitmapLine, "Size= 1x1", "Colors= 5.78960446186581E+76"},
       "bmp"},
      {"only the low bytes of width, bit count and compression are read",
       Bitmap("FF FF 01 00", "02 00 00 00", "01 01", "00 01 00 00"),
       {BitmapLine, "Size= 65535x2", "Colors= 2", "Compression= None"},
       "bmp"},
      {"a lower case bm is taken as a bitmap",
       "bm" + std::string(60, '\0'),
       {BitmapLine, "Size= 0x0", "Colors= 1", "Compression= None"},
       "bmp"},
      {"MSCF is a cabinet",
       "MSCF" + Hex("00 00 00 00 58 00"),
       {"Microsoft archive format (cab)"},
       "cab"},
      {"srcdocid is a CALS bitmap", "srcdocid: NONE\n", {"CALS Compressed Bitmap (cal)"}, "cals"},
      NoneOfThese("an upper case SRCDOCID is no CALS bitmap", "SRCDOCID: NONE\n"),
      {"WL is CorelDraw 2",
       "WL" + Hex("00 00 02 00"),
       {"CorelDraw v2.0 vector image (cdr)"},
       "cdr"},
      {"50 C3 is a clipboard file", Hex("50 C3 02 00"), {"Windows Clipboard (clp)"}, "clp"},
      {"a Base line is a help contents file",
       ":Base help.hlp\r\n",
       {"Help Contents File (cnt)"},
       "cnt"},
      {"a single 32 by 32 cursor is a cursor",
       Hex("00 00 02 00 01 00 20 20 00 00 10 00 10 00"),
       {"Windows Cursor Resource (cur)"},
       "cur"},
      NoneOfThese("a cursor with other size bytes is neither cursor nor icon",
                  Hex("00 00 02 00 01 00 10 10 00 00 08 00 08 00")),

      // C to G.
      {"20 00 20 00 00 00 is a Dr Halo image",
       Hex("20 00 20 00 00 00 0A 00"),
       {"Dr. Halo image (cut)"},
       "cut"},
      {"TABLE is a data interchange file",
       "TABLE\r\n0,1\r\n",
       {"Data Interchange Format (dif)"},
       "dif"},
      {"DB A5 is a Word document", Hex("DB A5 2D 00 00 00"), {"Ms Word Document (doc)"}, "msword"},
      {"a compound document lists the Office formats it may hold",
       Hex("D0 CF 11 E0 A1 B1 1A E1 00 00"),
       {"Ms Word (doc), Ms Works document (wps),", "Ms Works database (wdb),",
        "Ms Excel spreadsheet (xls) or", "Ms Office Binder (obd) etc."},
       "ole2"},
      {"a DisplayWrite document",
       Hex("00 05 E1 03 00 00 20 E2 05 00 00"),
       {"DisplayWrite (doc) or IBM dca-rft (rft)"},
       "rft"},
      {"a Micrografx Draw image",
       Hex("01 FF 02 04 03 02 00 02 00"),
       {"Micrografix Draw Image (drw)"},
       "drw"},
      {"AC in capitals is an AutoCAD drawing", "AC1015\0\0"s, {"AutoCAD drawing (dwg)"}, "dwg"},
      NoneOfThese("ac in lower case is no AutoCAD drawing", "ac1015 is only text\r\n"),
      {"a DXF file begins with group code 0 and SECTION",
       "0\r\nSECTION\r\n  2\r\nHEADER\r\n",
       {"Autodesk AutoCAD (dxf)"},
       "dxf"},
      {"a DXF file may indent its first group code",
       "  0\r\nSECTION\r\n",
       {"Autodesk AutoCAD (dxf)"},
       "dxf"},
      {"MZ hands over to the executable analysis",
       Place({{0, "MZ"}, {2, Hex("90 00 03")}}, 128),
       {"Dos (MZ header)", "Program Code (e.g. exe, ovl, ovr)"},
       "mz"},
      {"ZM hands over to the executable analysis",
       Place({{0, "ZM"}, {2, Hex("32 5E 10 10")}}, 128),
       {"Dos (MZ header)", "Program Code (e.g. exe, ovl, ovr)"},
       "mz"},
      {"an Envoy file", Hex("32 5E 10 10 00"), {"Envoy file (evy)"}, "evy"},
      {"FCAD is a FastCad drawing", "FCAD\0\0"s, {"FastCad or EasyCad drawing (fcd)"}, "fcd"},
      {"an IBM dca-fft document",
       Hex("2B D2 04 85 00 00 2B D1 07 00"),
       {"IBM dca-fft (fft)"},
       "fft"},
      {"SIMPLE is a FITS image",
       "SIMPLE  =                    T",
       {"Flex. Image Transport (fit)"},
       "fits"},
      {"a help full text search index",
       Hex("74 66 4D 52 0A 00 00 00 01 00 00"),
       {"Fts file (fts)"},
       "fts"},
      {"VERSION in capitals is a form",
       "VERSION 5.00\r\nBegin VB.Form Form1\r\n",
       {"Visual Basic FoRM file (frm)"},
       "vb-form"},
      {"Version in mixed case is a form",
       "Version 4.00\r\n",
       {"Visual Basic FoRM file (frm)"},
       "vb-form"},
      {"version in lower case is a form",
       "version 2\r\n",
       {"Visual Basic FoRM file (frm)"},
       "vb-form"},
      {"a GEM metafile",
       Hex("FF FF 18 00 36 01 02 00 5F FC 00"),
       {"GEM vector image (gem)"},
       "gem"},

      // GIF.
      {"a GIF87a of 320 by 200 with flags F7 has 256 colours",
       "GIF87a" + Hex("40 01 C8 00 F7 00 00"),
       {GifLine, "Version= 87a", "Size= 320*200", "Colors= 256"},
       "gif"},
      {"a GIF89a with flags 88 has 2 colours",
       "GIF89a" + Hex("0A 00 0B 00 88 00 00"),
       {GifLine, "Version= 89a", "Size= 10*11", "Colors= 2"},
       "gif"},
      {"a GIF of another version shows no version line but its size and colours",
       "GIF90b" + Hex("01 00 02 00 01 00 00"),
       {GifLine, "Size= 1*2", "Colors= 4"},
       "gif"},
      {"a GIF89A in capitals has no version line since the version is matched byte for byte",
       "GIF89A" + Hex("01 00 01 00 00"),
       {GifLine, "Size= 1*1", "Colors= 2"},
       "gif"},
      {"a GIF of 8 bytes still gets its size and colour lines",
       "GIF89a" + Hex("0A 00"),
       {GifLine, "Version= 89a", "Size= 10*0", "Colors= 2"},
       "gif"},

      // G to I.
      {"PMCC is a program group", "PMCC\0\0"s, {"Windows program-group (grp)"}, "grp"},
      {"a help index with the ten byte header",
       Hex("3F 5F 03 00 21 00 00 00 FF FF 00"),
       {"Index of a Windows help file (gid)"},
       "gid"},
      {"a help index with fifth byte 27",
       Hex("3F 5F 03 00 27 01"),
       {"Index of a Windows help file (gid)"},
       "gid"},
      {"a help index with fifth byte 2D",
       Hex("3F 5F 03 00 2D 01"),
       {"Index of a Windows help file (gid)"},
       "gid"},
      {"a help index with fifth byte 3F",
       Hex("3F 5F 03 00 3F 01"),
       {"Index of a Windows help file (gid)"},
       "gid"},
      {"a help file with fifth byte 1B is an annotation file",
       Hex("3F 5F 03 00 1B 01"),
       {"Ann file (ann)"},
       "ann"},
      {"a help file with fifth byte 21 and other bytes after it is a help file",
       Hex("3F 5F 03 00 21 00 00 00 FF FE"),
       {"Windows Help (hlp, gid)"},
       "hlp"},
      {"any other help file is a help file",
       Hex("3F 5F 03 00 44 02 00 00"),
       {"Windows Help (hlp, gid)"},
       "hlp"},

      // HTML.
      {"a lower case html tag is a page", "<html>\n<head>", {"Html-file (htm, html)"}, "html"},
      {"an upper case HTML tag is a page", "<HTML>\r\n", {"Html-file (htm, html)"}, "html"},
      {"a mixed case html tag is a page", "<HtMl>", {"Html-file (htm, html)"}, "html"},
      {"an upper case META tag is a page",
       "<META http-equiv=\"refresh\">",
       {"Html-file (htm, html)"},
       "html"},
      NoneOfThese("a lower case meta tag matches none of these rows", "<meta charset=\"utf-8\">"),
      {"a lower case head tag is a page", "<head><title>", {"Html-file (htm, html)"}, "html"},
      {"an upper case HEAD tag is a page", "<HEAD>", {"Html-file (htm, html)"}, "html"},
      NoneOfThese("an html tag with attributes matches none of these rows", "<html lang=\"en\">"),
      {"a doctype declaration could be a page",
       "<!DOCTYPE html>\n<html>",
       {"Could be Html-file (htm, html)"},
       ""},
      {"a markup comment could be a page",
       "<!-- saved page -->",
       {"Could be Html-file (htm, html)"},
       ""},

      // I to L.
      {"an icon directory is an icon",
       Hex("00 00 01 00 01 00 10 10 10 00"),
       {"Windows Icon Resource (ico)"},
       "ico"},
      {"FORM is an Amiga image",
       "FORM" + Hex("00 00 10 00") + "ILBM",
       {"Amiga image (iff, lbm)"},
       "iff"},
      {"form in lower case is an Amiga image",
       "form and content",
       {"Amiga image (iff, lbm)"},
       "iff"},
      {"a GEM raster image of header version 1 and length 8",
       Hex("00 01 00 08 00 01"),
       {"GEM Paint/Ventura (img)"},
       "gem-img"},
      {"a GEM raster image of header length 9",
       Hex("00 01 00 09 00 01"),
       {"GEM Paint/Ventura (img)"},
       "gem-img"},
      {"a JFIF 1.1 image",
       Hex("FF D8 FF E0 00 10 4A 46 49 46 00 01 01 00 48"),
       {JpegLine, "Version= 1.1"},
       "jpeg"},
      {"a JFIF 1.2 image shows 1.2, not 1.02",
       Hex("FF D8 FF E0 00 10 4A 46 49 46 00 01 02 00 48"),
       {JpegLine, "Version= 1.2"},
       "jpeg"},
      {"an Exif JPEG shows whatever stands at 11 and 12 as its version",
       Hex("FF D8 FF E1 1C 45 45 78 69 66 00 00 4D 4D 00 2A"),
       {JpegLine, "Version= 0.77"},
       "jpeg"},
      {"a JPEG of 5 bytes still gets its version line",
       Hex("FF D8 FF E0 00"),
       {JpegLine, "Version= 0.0"},
       "jpeg"},
      {"a shortcut",
       Hex("4C 00 00 00 01 14 02 00 00 00 00 00 C0"),
       {"Windows Shortcut (lnk)"},
       "lnk"},
      {"an lh5 member is compressed with arithmetic coding",
       Lzh("-lh5-"),
       {LzhLine, "Method: LZW, Arithmetic encoding"},
       "lzh"},
      {"an lh4 member is compressed with arithmetic coding",
       Lzh("-lh4-"),
       {LzhLine, "Method: LZW, Arithmetic encoding"},
       "lzh"},
      {"an lh1 member has a 4K buffer", Lzh("-lh1-"), {LzhLine, "Method: LZW, 4K buffer"}, "lzh"},
      {"an upper case LH0 member is stored", Lzh("-LH0-"), {LzhLine, "No compression"}, "lzh"},
      {"an lh6 member has no method line", Lzh("-lh6-"), {LzhLine}, "lzh"},
      {"an lz5 member is read by the same method letter",
       Lzh("-lz5-"),
       {LzhLine, "Method: LZW, Arithmetic encoding"},
       "lzh"},
      {"an lzs member has no method line", Lzh("-lzs-"), {LzhLine}, "lzh"},
  };
}

// Every line these rows can write without a decoder.
std::vector<std::string> FixedLines() {
  std::vector<std::string> lines;
  for (const header::Row& row : header::SignaturesAToL()) {
    for (std::string_view line : row.Lines) {
      if (!line.empty()) lines.emplace_back(line);
    }
  }
  return lines;
}

bool IsOneOfTheseRows(const Format* format) {
  for (const header::Row& row : header::SignaturesAToL()) {
    if (format == &row.Is) return true;
  }
  return false;
}

class SignatureRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(SignatureRow, WritesItsLines) {
  const RowCase& c = GetParam();
  SCOPED_TRACE(c.Name);
  const auto outcome = Analyze(c.Content);
  EXPECT_TRUE(outcome.View.Failures.empty());
  if (!c.Matches) {
    EXPECT_FALSE(IsOneOfTheseRows(outcome.State.HeaderFormat));
    for (const std::string& line : FixedLines()) {
      EXPECT_EQ(std::count(outcome.View.HeaderLines.begin(), outcome.View.HeaderLines.end(), line),
                0)
          << line;
    }
    return;
  }
  EXPECT_EQ(outcome.View.HeaderLines, c.Lines);
  if (c.Id.empty()) {
    EXPECT_EQ(outcome.State.HeaderFormat, nullptr);
  } else {
    ASSERT_NE(outcome.State.HeaderFormat, nullptr);
    EXPECT_EQ(outcome.State.HeaderFormat->Id, c.Id);
  }
}

INSTANTIATE_TEST_SUITE_P(SignaturesAToL, SignatureRow, ::testing::ValuesIn(RowCases()),
                         [](const auto& instance) {
                           return testing::TestName(instance.param.Name);
                         });

TEST(SignaturesAToL, TheSameFormatSharesAnIdAndDifferentFormatsNever) {
  std::vector<const Format*> formats;
  for (const header::Row& row : header::SignaturesAToL()) {
    if (!row.Is.Id.empty()) formats.push_back(&row.Is);
  }
  for (const Format* a : formats) {
    SCOPED_TRACE(std::string(a->Id));
    EXPECT_EQ(a->Id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), a->Id.npos);
    EXPECT_FALSE(a->Endings.empty());
    for (const Format* b : formats) {
      if (a->Id == b->Id) {
        EXPECT_EQ(a->Mime, b->Mime);
        EXPECT_EQ(a->Endings, b->Endings);
      }
    }
  }
}

// Rows that need bytes beyond the sample's test read the file again, and the
// window reloads leave the first 100 bytes in the window, the sample as it
// was. Counted on a file
// without a head, so that every read is an operation of its own: the open,
// the sample, then what the row reads.
struct ReadCase {
  std::string Name;
  std::string Content;
  int Operations;
  std::size_t WindowLength;
};

TEST(SignaturesAToL, RowsReadTheFileAgainOnlyWhereTheyNeedTo) {
  const ReadCase cases[] = {
      {"a PostScript file is read once", "%!PS-Adobe-3.0\n", 2, 0},
      {"a binary EPS header reloads the window", BinaryEps("%!PS-Adobe-3.0\n"), 3, 100},
      {"a bitmap reloads the window", "BM" + std::string(60, '\0'), 3, 100},
      {"a GIF reopens the file for its screen descriptor", "GIF89a" + Hex("01 00 01 00 00"), 3, 0},
      {"a JPEG reopens the file for its version", Hex("FF D8 FF E0 00 10"), 3, 0},
      {"an LZH archive is read once", Lzh("-lh5-"), 2, 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    MemoryFileAccess files(0);
    files.Add(SamplePath, c.Content);
    const auto outcome = Analyze(files, SamplePath);
    EXPECT_EQ(files.Operations(), c.Operations);
    EXPECT_EQ(outcome.State.Sample.size(), 128U);
    EXPECT_EQ(outcome.State.Window.size(), c.WindowLength);
    EXPECT_EQ(outcome.State.HexText.size(), 384U);
    EXPECT_EQ(outcome.State.WindowOffset, 0U);
  }
}

// A read that fails after a row has begun ends the analysis there; the lines
// already written stay.
struct FailureCase {
  std::string Name;
  std::string Content;
  std::vector<std::string> Lines;
};

TEST(SignaturesAToL, AFailedSecondReadKeepsTheLinesWrittenBeforeIt) {
  const FailureCase cases[] = {
      {"a binary EPS header whose reload fails keeps its first line",
       BinaryEps("%!PS-Adobe-2.0 EPSF-1.2\n"),
       {"Encapsulated Postscript (eps)"}},
      {"a bitmap whose reload fails keeps its first line",
       Bitmap("80 02 00 00", "E0 01 00 00", "18 00", "00 00 00 00"),
       {BitmapLine}},
      {"a GIF whose reopening fails keeps its first and version lines",
       "GIF89a" + Hex("0A 00 0B 00 88"),
       {GifLine, "Version= 89a"}},
      {"a JPEG whose reopening fails keeps its first line", Hex("FF D8 FF E0 00 10"), {JpegLine}},
      {"an executable whose reload fails shows nothing", Place({{0, "MZ"}}, 128), {}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.Name);
    MemoryFileAccess files(0);
    files.Add(SamplePath, c.Content);
    files.FailFromOperation(2, "The file is locked");  // after the open and the sample
    const auto outcome = Analyze(files, SamplePath);
    EXPECT_EQ(outcome.View.HeaderLines, c.Lines);
    EXPECT_EQ(outcome.View.Failures, std::vector<std::string>{"The file is locked"});
    EXPECT_EQ(outcome.View.ExtensionText, "Unknown");
  }
}

}  // namespace
}  // namespace tarvolin
