#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <string>

#include "identify/header/chain.h"
#include "identify/header/context.h"
#include "identify/header/identify_executable.h"
#include "identify/header/line_text.h"
#include "identify/header/numbers.h"

namespace tarvolin::header {

namespace {

// ---------------------------------------------------------------------------
// Signatures A to L: from PostScript files to LZH archives, mostly in the
// alphabetical order of the formats' endings. Where one test is a prefix of
// another, the longer one comes first.
// ---------------------------------------------------------------------------

// A PostScript file's first line names its conformance level at 11 and, for
// encapsulated PostScript, the EPSF version at 20: "%!PS-Adobe-3.0 EPSF-3.0".
void DecodePostScript(HeaderContext& run) {
  const std::string_view sample = run.State.Sample;
  AppendHeaderLine(run, LineText() << "Adobe v." << CharactersAt(sample, 11, 3));
  if (TextAt(sample, 15, "EPSF")) {
    AppendHeaderLine(run, LineText() << "EPSF v." << CharactersAt(sample, 20, 3));
  }
}

// The binary EPS header is 30 bytes long; the PostScript first line follows
// it, so its versions stand 30 bytes further on.
void DecodeBinaryPostScript(HeaderContext& run) {
  run.State.WindowOffset = 0;
  ReadWindow(run);
  const std::string_view window = run.State.Window;
  if (TextAt(window, 35, "Adobe")) {
    AppendHeaderLine(run, LineText() << "Adobe v." << CharactersAt(window, 41, 3));
  }
  if (TextAt(window, 45, "EPSF")) {
    AppendHeaderLine(run, LineText() << "EPSF v." << CharactersAt(window, 50, 3));
  }
}

constexpr Row AiToBga[] = {
    // 1
    {.When = Text(0, "%!PS"),
     .Lines = {"Adobe Illustrator (ai) or", "Encapsulated Postscript (eps)"},
     .Then = DecodePostScript,
     .Is = {"ps", "application/postscript", "ps ai eps epsf epsi pfa"}},
    {.When = Bytes(0, "C5 D0 D3 C6"),
     .Lines = {"Encapsulated Postscript (eps)"},
     .Then = DecodeBinaryPostScript,
     .Is = {"eps", "application/postscript", "eps epsf"}},
    {.When = Bytes(0, "52 49 46 46") && Bytes(8, "41 43 4F 4E"),
     .Lines = {"Moving cursor (ani)"},
     .Is = {"ani", "application/x-navi-animation", "ani"}},
    {.When = Bytes(0, "1A 08") || Bytes(0, "1A 18"),
     .Lines = {"arc archive (arc)"},
     .Is = {"arc", "application/x-arc", "arc"}},
    {.When = Bytes(0, "60 EA"),
     .Lines = {"arj archive (arj)"},
     .Is = {"arj", "application/x-arj", "arj"}},
    {.When = Bytes(0, "52 49 46 46") && Bytes(8, "41 56 49"),
     .Lines = {"Movie (avi)"},
     .Is = {"avi", "video/x-msvideo", "avi"}},
    {.When = Bytes(0, "42 41 28"), .Lines = {"OS/2 Warp image (bga)"}, .Is = {"bga", "", "bga"}},
};

// BITMAPFILEHEADER, then BITMAPINFOHEADER: width at 18 and height at 22 (four
// bytes each, the low two read), bits per pixel at 28, compression at 30.
void DecodeBitmap(HeaderContext& run) {
  run.State.WindowOffset = 0;
  ReadWindow(run);
  const std::string_view window = run.State.Window;
  AppendHeaderLine(run, LineText() << "Size= " << WordAt(window, 18) << "x" << WordAt(window, 22));
  AppendHeaderLine(run, LineText() << "Colors= " << PowerOfTwoText(ByteAt(window, 28)));
  constexpr std::array<std::string_view, 3> Compressions{"None", "RLE 8-bit/pixel",
                                                         "RLE 4-bit/pixel"};
  const unsigned compression = ByteAt(window, 30);
  if (compression < Compressions.size()) {
    AppendHeaderLine(run, LineText() << "Compression= " << Compressions[compression]);
  }
}

// Version 2 has a header of its own; from version 3 on a drawing is a RIFF
// form "CDR " to "CDR6".
constexpr Format CorelDraw{"cdr", "application/vnd.corel-draw", "cdr cdt pat"};

constexpr Row BmpToDxf[] = {
    // 8
    {.When = Text(0, "BM"),
     .Lines = {"Bitmap image (bmp, dib, rle)"},
     .Then = DecodeBitmap,
     .Is = {"bmp", "image/bmp", "bmp dib rle", Evidence::Weak}},
    {.When = Text(0, "MSCF"),
     .Lines = {"Microsoft archive format (cab)"},
     .Is = {"cab", "application/vnd.ms-cab-compressed", "cab"}},
    // 10
    {.When = Bytes(0, "73 72 63 64 6F 63 69 64 3A 20"),
     .Lines = {"CALS Compressed Bitmap (cal)"},
     .Is = {"cals", "", "cal cals"}},
    {.When = Bytes(0, "57 4C"), .Lines = {"CorelDraw v2.0 vector image (cdr)"}, .Is = CorelDraw},
    {.When = Bytes(0, "52 49 46 46") && Bytes(8, "43 44 52 20"),
     .Lines = {"CorelDraw v3.0 vector image (cdr)"},
     .Is = CorelDraw},
    {.When = Bytes(0, "52 49 46 46") && Bytes(8, "43 44 52 34"),
     .Lines = {"CorelDraw v4.0 vector image (cdr)"},
     .Is = CorelDraw},
    {.When = Bytes(0, "52 49 46 46") && Bytes(8, "43 44 52 35"),
     .Lines = {"CorelDraw v5.0 vector image (cdr), Template (cdt) or Pattern (pat)"},
     .Is = CorelDraw},
    {.When = Bytes(0, "52 49 46 46") && Bytes(8, "43 44 52 36"),
     .Lines = {"CorelDraw v6.0 vector image (cdr), Template (cdt) or Pattern (pat)"},
     .Is = CorelDraw},
    {.When = Bytes(0, "50 C3"), .Lines = {"Windows Clipboard (clp)"}, .Is = {"clp", "", "clp"}},
    // A RIFF form, but recognised by its form type alone.
    {.When = Bytes(8, "43 4D 58 31"),
     .Lines = {"Corel Presentation Exchange (cmx)"},
     .Is = {"cmx", "image/x-cmx", "cmx"}},
    {.When = Bytes(0, "3A 42 61 73 65 20"),
     .Lines = {"Help Contents File (cnt)"},
     .Is = {"cnt", "", "cnt"}},
    // One 32 by 32 image; cursors of other sizes are not recognised.
    {.When = Bytes(0, "00 00 02 00 01 00 20 20"),
     .Lines = {"Windows Cursor Resource (cur)"},
     .Is = {"cur", "image/x-win-bitmap", "cur"}},
    // 20
    {.When = Bytes(0, "20 00 20 00 00 00"),
     .Lines = {"Dr. Halo image (cut)"},
     .Is = {"cut", "", "cut"}},
    {.When = Bytes(0, "54 41 42 4C"),
     .Lines = {"Data Interchange Format (dif)"},
     .Is = {"dif", "", "dif", Evidence::Weak}},
    {.When = Bytes(0, "DB A5"),
     .Lines = {"Ms Word Document (doc)"},
     .Is = {"msword", "application/msword", "doc"}},
    // The compound document file holds Word, Works, Excel, PowerPoint, Binder,
    // Installer and Outlook documents alike.
    {.When = Bytes(0, "D0 CF 11 E0 A1 B1"),
     .Lines = {"Ms Word (doc), Ms Works document (wps),", "Ms Works database (wdb),",
               "Ms Excel spreadsheet (xls) or", "Ms Office Binder (obd) etc."},
     .Is = {"ole2", "application/x-ole-storage",
            "doc xls ppt msi msg wps wdb obd dot xlt pot pps xla vsd pub mpp msp mst db suo "
            "vsmacros"}},
    {.When = Bytes(0, "00 05 E1 03 00 00 20 E2 05 00"),
     .Lines = {"DisplayWrite (doc) or IBM dca-rft (rft)"},
     .Is = {"rft", "", "rft doc"}},
    {.When = Bytes(0, "01 FF 02 04 03 02 00 02"),
     .Lines = {"Micrografix Draw Image (drw)"},
     .Is = {"drw", "", "drw"}},
    // The version tag "AC1009" and the like, in capitals only.
    {.When = Bytes(0, "41 43"),
     .Lines = {"AutoCAD drawing (dwg)"},
     .Is = {"dwg", "image/vnd.dwg", "dwg", Evidence::Weak}},
    // Group code 0, then SECTION, with or without the code's leading blanks.
    {.When = Bytes(0, "30 0D 0A 53 45 43 54 49 4F") || Bytes(0, "20 20 30 0D 0A 53 45 43 54 49 4F"),
     .Lines = {"Autodesk AutoCAD (dxf)"},
     .Is = {"dxf", "image/vnd.dxf", "dxf"}},
};

// A DOS header, whatever follows it: the executable analysis reads the new
// header, writes every line and names the format, so the row names none.
// "ZM" is an old spelling of the signature.
void DecodeExecutable(HeaderContext& run) {
  run.State.WindowOffset = 0;
  ReadWindow(run);
  IdentifyExecutable(run);
}

constexpr Row ExeToGem[] = {
    // 28
    {.When = Bytes(0, "4D 5A") || Bytes(0, "5A 4D"), .Then = DecodeExecutable},
    {.When = Bytes(0, "32 5E 10 10"), .Lines = {"Envoy file (evy)"}, .Is = {"evy", "", "evy"}},
    // 30
    {.When = Bytes(0, "46 43 41 44"),
     .Lines = {"FastCad or EasyCad drawing (fcd)"},
     .Is = {"fcd", "", "fcd"}},
    {.When = Bytes(0, "2B D2 04 85 00 00 2B D1 07"),
     .Lines = {"IBM dca-fft (fft)"},
     .Is = {"fft", "", "fft"}},
    {.When = Bytes(0, "53 49 4D 50"),
     .Lines = {"Flex. Image Transport (fit)"},
     .Is = {"fits", "image/fits", "fit fits fts", Evidence::Weak}},
    // A full-text search index of a help file.
    {.When = Bytes(0, "74 66 4D 52 0A 00 00 00 01 00"),
     .Lines = {"Fts file (fts)"},
     .Is = {"fts", "", "fts"}},
    // A form's text begins with the version of the designer that saved it.
    {.When = Text(0, "VERSION"),
     .Lines = {"Visual Basic FoRM file (frm)"},
     .Is = {"vb-form", "", "frm", Evidence::Weak}},
    {.When = Bytes(0, "FF FF 18 00 36 01 02 00 5F FC"),
     .Lines = {"GEM vector image (gem)"},
     .Is = {"gem", "", "gem"}},
};

// The logical screen descriptor follows the six-byte signature: width at 6,
// height at 8, and flags at 10 whose three low bits give the size of the
// global colour table, 2 to the power 1 + n entries.
void DecodeGif(HeaderContext& run) {
  if (Holds(Bytes(3, "38 37 61"), run.State)) AppendHeaderLine(run, "Version= 87a");
  if (Holds(Bytes(3, "38 39 61"), run.State)) AppendHeaderLine(run, "Version= 89a");
  const std::string_view screen = run.Reader.ReadBytes(6, 5);
  AppendHeaderLine(run, LineText() << "Size= " << WordAt(screen, 0) << "*" << WordAt(screen, 2));
  AppendHeaderLine(run, LineText() << "Colors= " << PowerOfTwoText(1 + (ByteAt(screen, 4) & 7U)));
}

constexpr Row GifToImg[] = {
    // 36
    {.When = Bytes(0, "47 49 46"),
     .Lines = {"Graphics Interchange Format (gif)"},
     .Then = DecodeGif,
     .Is = {"gif", "image/gif", "gif"}},
    {.When = Bytes(0, "50 4D 43 43"),
     .Lines = {"Windows program-group (grp)"},
     .Is = {"grp", "", "grp"}},
    // Every help file (hlp, gid, ann) begins 3F 5F 03 00; the byte after it
    // tells the index and the annotations from the help file itself.
    {.When = Bytes(0, "3F 5F 03 00 21 00 00 00 FF FF") || Bytes(0, "3F 5F 03 00 27") ||
             Bytes(0, "3F 5F 03 00 2D") || Bytes(0, "3F 5F 03 00 3F"),
     .Lines = {"Index of a Windows help file (gid)"},
     .Is = {"gid", "", "gid"}},
    {.When = Bytes(0, "3F 5F 03 00 1B"), .Lines = {"Ann file (ann)"}, .Is = {"ann", "", "ann"}},
    // 40
    {.When = Bytes(0, "3F 5F 03 00"),
     .Lines = {"Windows Help (hlp, gid)"},
     .Is = {"hlp", "application/winhlp", "hlp gid"}},
    // "<html>" as bytes is covered by the text test too; "<META" only in
    // capitals.
    {.When = Bytes(0, "3C 68 74 6D 6C 3E") || Text(0, "<HTML>") || Bytes(0, "3C 4D 45 54 41") ||
             Text(0, "<head>"),
     .Lines = {"Html-file (htm, html)"},
     .Is = {"html", "text/html", "htm html xhtml shtml hta php asp aspx jsp cfm", Evidence::Weak}},
    // Any markup declaration, a doctype or a comment: a guess, not a verdict.
    {.When = Text(0, "<!"), .Lines = {"Could be Html-file (htm, html)"}},
    {.When = Bytes(0, "00 00 01 00"),
     .Lines = {"Windows Icon Resource (ico)"},
     .Is = {"ico", "image/vnd.microsoft.icon", "ico"}},
    {.When = Text(0, "FORM"),
     .Lines = {"Amiga image (iff, lbm)"},
     .Is = {"iff", "image/x-ilbm", "iff lbm ilbm", Evidence::Weak}},
    {.When = Bytes(0, "00 01 00 08") || Bytes(0, "00 01 00 09"),
     .Lines = {"GEM Paint/Ventura (img)"},
     .Is = {"gem-img", "", "img"}},
};

// The JFIF segment's version, major at 11 and minor at 12, each shown as a
// plain decimal number.
void DecodeJpeg(HeaderContext& run) {
  const std::string_view version = run.Reader.ReadBytes(11, 2);
  AppendHeaderLine(run, LineText()
                            << "Version= " << ByteAt(version, 0) << "." << ByteAt(version, 1));
}

constexpr Row JpgToLnk[] = {
    // 46
    {.When = Bytes(0, "FF D8 FF"),
     .Lines = {"JPEG - JFIF Compliant image (jpg, jif, jpe)"},
     .Then = DecodeJpeg,
     .Is = {"jpeg", "image/jpeg", "jpg jpeg jpe jif jfif jfi"}},
    {.When = Bytes(0, "4C 00 00 00 01 14 02 00 00"),
     .Lines = {"Windows Shortcut (lnk)"},
     .Is = {"lnk", "application/x-ms-shortcut", "lnk"}},
};

// The first member header carries its method tag ("-lh5-") at 2; the
// character after "-lh" or "-lz" names the method.
void DecodeLzh(HeaderContext& run) {
  switch (ByteAt(run.State.Sample, 5)) {
    case '0':
      AppendHeaderLine(run, "No compression");
      break;
    case '1':
      AppendHeaderLine(run, "Method: LZW, 4K buffer");
      break;
    case '4':
    case '5':
      AppendHeaderLine(run, "Method: LZW, Arithmetic encoding");
      break;
    default:
      break;
  }
}

constexpr Row Lzh[] = {
    // 48
    {.When = Text(2, "-lh") || Text(2, "-lz"),
     .Lines = {"Archive (lzh, lha)"},
     .Then = DecodeLzh,
     .Is = {"lzh", "application/x-lha", "lzh lha"}},
};

constexpr auto Rows = Join(AiToBga, BmpToDxf, ExeToGem, GifToImg, JpgToLnk, Lzh);
static_assert(Rows.size() == 48);
static_assert(NoRowShadowed(Rows), "a row can never match: an earlier one always holds first");

}  // namespace

std::span<const Row> SignaturesAToL() { return Rows; }

}  // namespace tarvolin::header
