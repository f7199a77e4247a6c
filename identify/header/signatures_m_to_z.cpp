#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "identify/header/chain.h"
#include "identify/header/line_text.h"
#include "identify/header/lower_case.h"

namespace tarvolin::header {

namespace {

// ---------------------------------------------------------------------------
// Signatures M to Z: from MacPaint pictures to ZOO archives, mostly in the
// alphabetical order of the formats' endings. Where one test is a prefix of
// another, the longer one comes first.
// ---------------------------------------------------------------------------

constexpr Format MacPaint{"macpaint", "image/x-macpaint", "mac pnt pntg"};
constexpr Format Pbm{"pbm", "image/x-portable-bitmap", "pbm", Evidence::Weak};

constexpr Row MacToPbm[] = {
    // 1
    {.When = Bytes(0, "00 00 00 02 00 00 00 00 00 00"),
     .Lines = {"MacPaint bitmap image (mac, pnt)", "No header"},
     .Is = MacPaint},
    // A MacBinary header keeps the file type at 65.
    {.When = Text(65, "PNTG"),
     .Lines = {"MacPaint bitmap image (mac, pnt)", "With header"},
     .Is = MacPaint},
    // A metafile opens with its header record: type 1, then the record's size,
    // 88 in the original layout. Any other file beginning so is a database,
    // by the table; yet metafiles with longer header records (0x6C, 0xC4,
    // 0xCC, as today's drawing programs write them) begin so too, and real
    // Access databases begin 00 01 00 00. So that verdict is weak.
    {.When = Bytes(0, "01 00 00 00 58"),
     .Lines = {"Enhanced Windows Metafile (emf)"},
     .Is = {"emf", "image/emf", "emf"}},
    {.When = Bytes(0, "01 00 00 00"),
     .Lines = {"Ms Access database (mdb)"},
     .Is = {"mdb", "application/vnd.ms-access", "mdb", Evidence::Weak}},
    {.When = Bytes(0, "4D 54 68 64"),
     .Lines = {"MIDI-sequention sound (mid)"},
     .Is = {"midi", "audio/midi", "mid midi rmi"}},
    {.When = Text(4, "mdat"),
     .Lines = {"Apple QuickTime MOVie (mov)"},
     .Is = {"mov", "video/quicktime", "mov qt mp4 m4a m4v"}},
    {.When = Bytes(0, "00 00 01"),
     .Lines = {"MPEG movie (mpg)"},
     .Is = {"mpeg", "video/mpeg", "mpg mpeg mpe m1v m2v mpv vob m2p"}},
    {.When = Bytes(0, "4C 69 6E 53"), .Lines = {"Microsoft Paint (msp)"}, .Is = {"msp", "", "msp"}},
    {.When = Bytes(0, "50 34"),
     .Lines = {"Portable Bitmap image, binary encoded (pbm)"},
     .Is = Pbm},
    // 10
    {.When = Bytes(0, "50 31"), .Lines = {"Portable Bitmap image, ascii encoded (pbm)"}, .Is = Pbm},
};

// The header: manufacturer 0A, version, encoding 01 (run-length), bits per
// pixel, then the picture's bounds Xmin, Ymin, Xmax, Ymax as words at 4 to 11,
// both ends included. The row reloads the start of the file before its first
// line; the fields all lie within the first 100 bytes.
void DecodePcx(HeaderContext& run) {
  run.State.WindowOffset = 0;
  ReadWindow(run);
  const std::string_view window = run.State.Window;
  AppendHeaderLine(run, "PC Paintbrush bitmap image (pcx)");
  AppendHeaderLine(run, LineText() << "Version= " << ByteAt(window, 1));
  // A bound below its opposite gives a negative size, printed as it is.
  const auto extent = [&](std::size_t low, std::size_t high) {
    return static_cast<std::int32_t>(WordAt(window, high)) -
           static_cast<std::int32_t>(WordAt(window, low)) + 1;
  };
  AppendHeaderLine(run, LineText() << "Size= " << extent(4, 8) << "x" << extent(6, 10));
}

constexpr Format Pgm{"pgm", "image/x-portable-graymap", "pgm", Evidence::Weak};

constexpr Row PcxToPic[] = {
    // 11
    {.When = Bytes(0, "0A") && Bytes(2, "01"),
     .Then = DecodePcx,
     .Is = {"pcx", "image/vnd.zbrush.pcx", "pcx pcc"}},
    {.When = Text(0, "%PDF"),
     .Lines = {"Portable Document Format (pdf)"},
     .Is = {"pdf", "application/pdf", "pdf ai"}},
    {.When = Bytes(0, "80 01"),
     .Lines = {"Adobe Type 1 Font (pfb)"},
     .Is = {"pfb", "application/x-font-type1", "pfb"}},
    {.When = Bytes(0, "50 35"),
     .Lines = {"Portable Graymap image, binary encoded (pgm)"},
     .Is = Pgm},
    {.When = Bytes(0, "50 32"),
     .Lines = {"Portable Graymap image, ascii encoded (pgm)"},
     .Is = Pgm},
    {.When = Bytes(0, "34 12"), .Lines = {"PC Paint/Pictor (pic)"}, .Is = {"pictor", "", "pic"}},
};

// Byte 1 is a checksum, the title field at 2 holds 30 characters padded with
// blanks (hence the two blanks at 30), and the program's path starts at 36.
// Windows 3.1 writes 545 bytes; Windows 95 appends its own sections, which
// make 967 or 995.
void DecodeProgramInformation(HeaderContext& run) {
  const std::uint64_t length = run.Reader.FileLength();
  if (length == 545) AppendHeaderLine(run, "Windows 3.1");
  if (length == 967 || length == 995) AppendHeaderLine(run, "Windows 95");
  const std::string_view sample = run.State.Sample;
  AppendHeaderLine(run, LineText() << "Windows title: " << CharactersAt(sample, 2, 24));
  LineText line;
  line << "Path & Filename: ";
  for (char c : CharactersAt(sample, 36, 50)) line << LowerCaseWindows1252(c);
  AppendHeaderLine(run, line);
}

constexpr Format Ppm{"ppm", "image/x-portable-pixmap", "ppm", Evidence::Weak};

constexpr Row PifToRle[] = {
    // 17
    {.When = Bytes(0, "00") && Text(30, "  "),
     .Lines = {"Shortcut to MS-DOS program (pif)"},
     .Then = DecodeProgramInformation,
     .Is = {"pif", "", "pif"}},
    {.When = Bytes(0, "49 4E 3B 0D"),
     .Lines = {"HPGL Plotter File (plt)"},
     .Is = {"hpgl", "application/vnd.hp-hpgl", "plt hpgl hgl"}},
    {.When = Bytes(3, "70 6D"),
     .Lines = {"Archive format (pma)"},
     .Is = {"pma", "", "pma", Evidence::Weak}},
    // 20
    {.When = Bytes(0, "89 50 4E 47"),
     .Lines = {"Portable Network Graphics (png)"},
     .Is = {"png", "image/png", "png ico"}},
    {.When = Bytes(0, "50 36"), .Lines = {"Portable Pixelmap, binary encoded (ppm)"}, .Is = Ppm},
    {.When = Bytes(0, "50 33"), .Lines = {"Portable Pixelmap, ascii encoded (ppm)"}, .Is = Ppm},
    {.When = Bytes(0, "38 42 50 53 00 01 00 00 00 00"),
     .Lines = {"Adobe Photoshop (psd)"},
     .Is = {"psd", "image/vnd.adobe.photoshop", "psd"}},
    {.When = Bytes(0, "E3 82 85 96"), .Lines = {"Pwl file (pwl)"}, .Is = {"pwl", "", "pwl"}},
    {.When = Text(0, "QLIIFAX"),
     .Lines = {"Quick Link II fax file (qfx)"},
     .Is = {"qfx", "", "qfx"}},
    {.When = Bytes(0, "52 61 72"),
     .Lines = {"Archive (rar)"},
     .Is = {"rar", "application/vnd.rar", "rar", Evidence::Weak}},
    {.When = Bytes(0, "59 A6 6A 95 00 00 00"),
     .Lines = {"Sun Raster Images (ras)"},
     .Is = {"sunraster", "image/x-sun-raster", "ras sun"}},
    // REGEDIT in capitals: the export of the registry editor.
    {.When = Bytes(0, "52 45 47 45 44 49 54"),
     .Lines = {"Registration file for W95 (reg)"},
     .Is = {"reg", "text/x-ms-regedit", "reg"}},
    {.When = Bytes(0, "00 02 00 00"), .Lines = {"RIFF image (rif)"}, .Is = {"rif", "", "rif"}},
    // 30
    {.When = Bytes(0, "1B 47 48"),
     .Lines = {"Compuserve bitmap image (rle)"},
     .Is = {"compuserve-rle", "", "rle"}},
};

// The digit after "{\rtf" is the format's major version.
void DecodeRtf(HeaderContext& run) {
  AppendHeaderLine(run, LineText() << "Version= " << CharactersAt(run.State.Sample, 5, 1) << ".00");
}

constexpr Format Tga{"tga", "image/x-tga", "tga icb vda vst"};
constexpr Format Tiff{"tiff", "image/tiff", "tif tiff cpt", Evidence::Weak};
constexpr Format Lotus{"lotus123", "application/vnd.lotus-1-2-3", "wk1 wk3 wk4 wks 123"};

constexpr Row RtfToWk1[] = {
    // 31
    {.When = Bytes(0, "7B 5C 72 74 66"),
     .Lines = {"Rich Text Format (rtf)"},
     .Then = DecodeRtf,
     .Is = {"rtf", "application/rtf", "rtf doc"}},
    {.When = Bytes(0, "5B 76 65 72 5D"),
     .Lines = {"Ami Professional document (sam)"},
     .Is = {"amipro", "application/x-amipro", "sam"}},
    {.When = Bytes(0, "F8 00"), .Lines = {"Scodl (scd)"}, .Is = {"scodl", "", "scd"}},
    {.When = Bytes(0, "43 3A 5C 4D 79 66 69 6C 65"),
     .Lines = {"Scitex CT bitmap-image (sct)"},
     .Is = {"scitex-ct", "", "sct ct"}},
    {.When = Bytes(0, "49 44 3B 50"),
     .Lines = {"SYmbolic LinK (slk)"},
     .Is = {"sylk", "text/spreadsheet", "slk sylk"}},
    // TarGA: no magic number, so the rows match the colour-map and image-type
    // bytes that open the usual kinds of file.
    {.When = Bytes(0, "00 01 09 00 00 00 01 18 00 00"),
     .Lines = {"Truevision TarGA bitmap image (tga)", "8 Bit compressed"},
     .Is = Tga},
    {.When = Bytes(0, "00 01 01 00 00 00 01 18 00 00"),
     .Lines = {"Truevision TarGA bitmap image (tga)", "8 Bit uncompressed"},
     .Is = Tga},
    {.When = Bytes(0, "00 00 0A 00 00 00 00 00 00 00"),
     .Lines = {"Truevision TarGA bitmap image (tga)", "16 or 24 Bit compressed"},
     .Is = Tga},
    // Before the spreadsheets below, which share its first four bytes.
    {.When = Bytes(0, "00 00 02 00 00 00 00 00 00 00"),
     .Lines = {"Truevision TarGA bitmap image (tga)", "16 or 24 Bit uncompressed"},
     .Is = Tga},
    // 40
    {.When = Text(0, "II"),
     .Lines = {"Tagged Image File Format (tif) or", "Corel Photo-Paint (cpt)",
               "Intel byte order (little-endian)"},
     .Is = Tiff},
    {.When = Text(0, "MM"),
     .Lines = {"Tagged Image File Format (tif)", "Motorola byte order (big-endian)"},
     .Is = Tiff},
    {.When = Bytes(0, "00 01 00 00 00"),
     .Lines = {"TrueType Font (ttf)"},
     .Is = {"ttf", "font/ttf", "ttf", Evidence::Weak}},
    {.When = Bytes(0, "55 43 32"), .Lines = {"Archive (uc2)"}, .Is = {"uc2", "", "uc2"}},
    {.When = Bytes(0, "43 72 65 61 74 69 76 65 20"),
     .Lines = {"Soundblaster Sound (voc)"},
     .Is = {"voc", "audio/x-voc", "voc", Evidence::Weak}},
    {.When = Bytes(0, "52 49 46 46") && Bytes(8, "57 41 56 45 66 6D 74"),
     .Lines = {"WAVe PCM Sound (wav)"},
     .Is = {"wav", "audio/wav", "wav"}},
    // A 1-2-3 beginning-of-file record: type 0000, length 2, file version 0406.
    {.When = Bytes(0, "00 00 02 00 06 04 06 00 08 00"),
     .Lines = {"Lotus 1-2-3 spreadsheet (wk1)"},
     .Is = Lotus},
};

// The same beginning-of-file record; the version at 4 tells the editions.
void DecodeQuattroPro(HeaderContext& run) {
  switch (ByteAt(run.State.Sample, 4)) {
    case 0x01:
      AppendHeaderLine(run, "Quattro Pro/Win spreadsheet (wb1)");
      break;
    case 0x02:
      AppendHeaderLine(run, "Quattro Pro/Win spreadsheet v6 (wb2)");
      break;
    case 0x20:
      AppendHeaderLine(run, "Quattro Pro/Dos spreadsheet (wq1)");
      break;
    default:
      AppendHeaderLine(run, "Quattro Pro spreadsheet (e.g. wb2, wb1, wq2, wq1)");
      break;
  }
}

constexpr Row Wb1ToWmf[] = {
    // 47
    {.When = Bytes(0, "00 00 02 00"),
     .Then = DecodeQuattroPro,
     .Is = {"quattropro", "application/x-quattropro", "wb1 wb2 wb3 wq1 wq2"}},
    {.When = Bytes(0, "00 00 1A 00 00"), .Lines = {"Lotus 1-2-3 spreadsheet (wk3)"}, .Is = Lotus},
    {.When = Bytes(0, "00 00 1A 00 02"), .Lines = {"Lotus 1-2-3 spreadsheet (wk4)"}, .Is = Lotus},
    // 50
    {.When = Bytes(0, "FF 00 02 00 04 04 05 54 02 00"),
     .Lines = {"Ms Works spreadsheet (wks)"},
     .Is = {"works-wks", "application/vnd.ms-works", "wks"}},
    // The Aldus placeable header in front of a metafile.
    {.When = Bytes(0, "D7 CD C6 9A 00 00"),
     .Lines = {"Windows MetaFile image (wmf)"},
     .Is = {"wmf", "image/wmf", "wmf apm"}},
};

// After the prefix: the document's offset (4 bytes), the product at 8 and the
// file type at 9, the major and minor version at 10 and 11 (both 0 only in
// 5.0 files), and at 12 and 13 the key of a password-protected file.
void DecodeWordPerfect(HeaderContext& run) {
  const std::string_view sample = run.State.Sample;
  switch (ByteAt(sample, 9)) {
    case 0x0A:
      AppendHeaderLine(run, "WordPerfect text (e.g. wpd, doc, wp5, wp6)");
      break;
    case 0x16:
      AppendHeaderLine(run, "WordPerfect Graphic (wpg)");
      break;
    case 0x19:
      AppendHeaderLine(run, "WordPerfect Macro ReSource (mrs)");
      break;
    case 0x40:
      AppendHeaderLine(run, "WordPerfect color Palette (wpp)");
      break;
    default:
      AppendHeaderLine(run, "WordPerfect (e.g. wpd, wpt, wcm)");
      break;
  }
  const bool first = ByteAt(sample, 10) == 0 && ByteAt(sample, 11) == 0;
  AppendHeaderLine(run, first ? "Version= 5.0" : "Version= 5.1+");
  if (ByteAt(sample, 12) != 0 || ByteAt(sample, 13) != 0)
    AppendHeaderLine(run, "File is encrypted");
}

constexpr Row WpdToWps[] = {
    // 52
    {.When = Bytes(0, "FF 57 50 43"),
     .Then = DecodeWordPerfect,
     .Is = {"wordperfect", "application/vnd.wordperfect",
            "wpd wp wp5 wp6 wpt wcm wpg wpp mrs doc"}},
    {.When = Bytes(0, "01 FE"),
     .Lines = {"Ms Works document (wps)"},
     .Is = {"works-wps", "application/vnd.ms-works", "wps"}},
};

// Write 3.0 files begin 31 BE; 3.1 marks files that embed OLE objects with 32.
void DecodeWrite(HeaderContext& run) {
  if (ByteAt(run.State.Sample, 0) == 0x32) AppendHeaderLine(run, "Contains OLE objects");
}

constexpr Format Excel{"excel", "application/vnd.ms-excel", "xls xlw"};

constexpr Row WriToXls[] = {
    // 54
    {.When = Bytes(0, "31 BE") || Bytes(0, "32 BE"),
     .Lines = {"Windows Write text (wri)"},
     .Then = DecodeWrite,
     .Is = {"write", "application/x-mswrite", "wri"}},
    {.When = Bytes(0, "43 4F 52 57 41 56 00 00 00 00"),
     .Lines = {"Wavelet Compressed Bitmap image (wvl)"},
     .Is = {"wavelet", "", "wvl"}},
    // Beginning-of-file records of BIFF 2, 3 and 4.
    {.When = Bytes(0, "09 00 04"), .Lines = {"Ms Excel 2.1 spreadsheet (xls)"}, .Is = Excel},
    {.When = Bytes(0, "09 02 06"), .Lines = {"Ms Excel 3.0 spreadsheet (xls)"}, .Is = Excel},
    {.When = Bytes(0, "09 04 06"), .Lines = {"Ms Excel 4.0 spreadsheet (xls)"}, .Is = Excel},
};

// The local header of the first member: after the signature, the version
// needed to extract it, in tenths (10 for 1.0, 20 for 2.0).
void DecodeZip(HeaderContext& run) {
  const unsigned needed = ByteAt(run.State.Sample, 4);
  if (needed == 10) AppendHeaderLine(run, "Version needed= 1.xx");
  if (needed == 20) AppendHeaderLine(run, "Version needed= 2.xx");
}

constexpr Row ZipToZoo[] = {
    // 59
    {.When = Bytes(0, "50 4B 03 04"),
     .Lines = {"ZIP archive (zip)"},
     .Then = DecodeZip,
     .Is = {"zip", "application/zip",
            "zip jar apk docx xlsx pptx docm xlsm pptm dotx xltx potx ppsx odt ods odp odg ott ots "
            "otp sxw sxc xps oxps epub whl egg xpi war ear aar kmz ipa nupkg vsix appx msix 3mf "
            "cbz"}},
    // 60
    {.When = Bytes(0, "5A 4F 4F"),
     .Lines = {"ZOO archive (zoo)"},
     .Is = {"zoo", "application/x-zoo", "zoo", Evidence::Weak}},
};

constexpr auto Rows =
    Join(MacToPbm, PcxToPic, PifToRle, RtfToWk1, Wb1ToWmf, WpdToWps, WriToXls, ZipToZoo);
static_assert(Rows.size() == 60);
static_assert(NoRowShadowed(Rows), "a row can never match: an earlier one always holds first");

}  // namespace

std::span<const Row> SignaturesMToZ() { return Rows; }

}  // namespace tarvolin::header
