/*
 * Checks the extension table against a second, hand-written copy of its contents. The three lists
 * of endings, joined in order, must equal the table's endings exactly, and GivenTexts fixes the
 * descriptions of a part of them, including those that several rows share. The second test then
 * looks up the table's own endings, which must lead back to the same rows, and near misses, which
 * must find nothing. A row added to the table therefore also needs its ending in the matching list
 * here, at the same position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "identify/extension/extension_table.h"

namespace tarvolin {
namespace {

// The texts that are fixed for these endings, written out again here rather
// than read from the table, so a slip in either copy shows.
struct GivenText {
  // Written in lower case with its dot, exactly as the lookup expects it, since FindExtensionRow
  // does not change the case.
  std::string_view Ending;
  // Compared to the letter, so differences that look like slips must stay: ".arc" has "Archive
  // Format" but ".zip" has "Archive format", and ".obt" ends in "Template" but ".obz" in
  // "template".
  std::string_view Description;
};
// One ending a line, as in the table it checks; some lines are longer than the
// column limit, hence no formatting here.
// clang-format off
constexpr GivenText GivenTexts[] = {
    {".c", "C source"},
    {".h", "Header File, mostly belonging to .C or .CPP file"},
    {".z", "Archive format often used on Unix"},
    {".ai", "Adobe Illustrator vector image, subset of .EPS. Also used by Corel-Trace"},
    {".ad", "AfterDark screensaver"},
    {".au", "Sound Sun/NeXT/DEC"},
    {".bk", "Backup file"},
    {".db", "Paradox DataBase"},
    {".dl", "Image format"},
    {".dx", "dec-dx"},
    {".ht", "HyperTerminal file"},
    {".gz", "GZIP File"},
    {".js", "JavaScript"},
    {".me", "Textfile"},
    {".mp", "MultiPlan"},
    {".ms", "As chklist.ms a Microsoft virus control file"},
    {".p7", "Xv's visual schnauzer format"},
    {".ps", "Postscript Interpreted"},
    {".px", "Paradox indexfile"},
    {".wp", "WordPerfect v4/5/6 text"},
    {".xy", "XyWrite"},
    {".cvg", "Image format"},
    {".msx", "Image format"},
    {".pac", "Image format"},
    {".qdv", "Image format"},
    {".shp", "Image format"},
    {".spc", "Image format"},
    {".spu", "Image format"},
    {".vff", "Image format"},
    {".b~k", "Backup file"},
    {".bak", "Backup file"},
    {".dup", "Backup file"},
    {".old", "Backup file"},
    {".prv", "Backup file"},
    {".sav", "Backup file"},
    {".1st", "Textfile"},
    {".ion", "Textfile"},
    {".me!", "Textfile"},
    {".now", "Textfile"},
    {".rar", "Archive format"},
    {".uc2", "Archive format"},
    {".zip", "Archive format"},
    {".zoo", "Archive format"},
    {".cmr", "Movie"},
    {".lit", "Movie"},
    {".prp", "Movie"},
    {".fxd", "WinFax"},
    {".fxr", "WinFax"},
    {".fxs", "WinFax"},
    {".ice", "Lempel Ziv Huffman archive"},
    {".lha", "Lempel Ziv Huffman archive"},
    {".lzh", "Lempel Ziv Huffman archive"},
    {".jff", "JPEG - JFIF Compliant bitmap image"},
    {".jif", "JPEG - JFIF Compliant bitmap image"},
    {".jpg", "JPEG - JFIF Compliant bitmap image"},
    {".wb1", "Quattro Pro/Win spreadsheet"},
    {".wb2", "Quattro Pro/Win spreadsheet"},
    {".wb3", "Quattro Pro/Win spreadsheet"},
    {".acm", "Dynamic Link Library"},
    {".tlb", "Dynamic Link Library"},
    {".arc", "Archive Format"},
    {".arj", "Archive Format"},
    {".ch3", "Harvard-graphics image"},
    {".sy3", "Harvard-graphics image"},
    {".ds4", "Micrografx Designer"},
    {".mgx", "Micrografx Designer"},
    {".flc", "Autodesk Animator Animation"},
    {".fli", "Autodesk Animator Animation"},
    {".icc", "ICC-profile"},
    {".icm", "ICC-profile"},
    {".jfi", "JPEG image"},
    {".jpe", "JPEG image"},
    {".mdx", "dBASE database index"},
    {".ndx", "dBASE database index"},
    {".mid", "MIDI-sequention sound"},
    {".rmi", "MIDI-sequention sound"},
    {".mnd", "Cerious MaNDelbrot image"},
    {".mni", "Cerious MaNDelbrot image"},
    {".mst", "Presentations"},
    {".shw", "Presentations"},
    {".pot", "Ms PowerPoint"},
    {".ppt", "Ms PowerPoint"},
    {".pre", "Freelance"},
    {".prz", "Freelance"},
    {".wk1", "Lotus 123 Spreadsheet"},
    {".wk2", "Lotus 123 Spreadsheet"},
    {".wq1", "Quattro Pro/Dos spreadsheet"},
    {".wq2", "Quattro Pro/Dos spreadsheet"},
    {".cpt", "Corel Photo-Paint bitmap image, also .TIF or .SEP. Or Archive format (Macintosh)"},
    {".sep", "Tagged Image File Format (TIFF) bitmap image, also .TIF or .CPT"},
    {".tif", "Tagged Image File Format (TIFF) bitmap image, also .CPT or .SEP"},
    {".icb", "Truevision TarGA bitmap image, also .TGA, .VDA or .VST"},
    {".tga", "Truevision TarGA bitmap image, also .ICB, .VDA or .VST"},
    {".vda", "Truevision TarGA bitmap image, also .TGA, .ICB or .VST"},
    {".vst", "Truevision TarGA bitmap image, also .TGA, .ICB or .VDA"},
    {".mac", "MacPaint bitmap image, black and white, PackBits compressed, also .PNT. Or MACro file"},
    {".pnt", "MacPaint bitmap image, black & white, PackBits compressed, also .MAC"},
    {".mpv", "MPEG movie, no sound, also as .VBS"},
    {".vbs", "Video Bit Stream (MPEG movie, no sound), also as .MPV. Or VBScript"},
    {".pcc", "Zsoft PC Paintbrush bitmap image, also as .PCX"},
    {".pdx", "Index file of .PDF"},
    {".fot", "Font file belonging to .TTF, used in Windows 3.x"},
    {".frx", "Binair file belonging to Visual Basic .frm"},
    {".iff", "Deluxe Paint, Amiga .8SVX, Electronic Arts, IFF ILBM or Audio Interchange File Format"},
    {".ncd", "As treeinfo.ncd Norton Commander Directory tree"},
    {".lif", "Archive, used by Knowledge Dynamics' Install.exe"},
    {".cfg", "ConFiGuration-file"},
    {".cnf", "CoNFiguration-file"},
    {".dat", "DATafile, could be text as well as binair data"},
    {".dta", "DaTAfile, could be text as well as binair data"},
    {".ovl", "OVerLay, program code for DOS"},
    {".ovr", "OVeRlay, program code for DOS"},
    {".obt", "MS Office Binder Template"},
    {".obz", "MS Office Binder template"},
    {".ras", "Sun Raster Images"},
    {".sun", "Sun Raster Image"},
    {".ws1", "WordStar for Windows 1.x text"},
    {".ws2", "WordStar for Windows 2.0 Text"},
    {".ttf", "TrueType Font, variable size"},
    {".ttr", "TrueType Font"},
    {".dll", "Dynamic Link Library for Windows"},
    {".win", "Truevision Targa bitmap-image"},
    {".drw", "Micrografix Draw 2.x, 3.x Image"},
    {".wk3", "Lotus 123 3.0/3.1 Spreadsheet"},
    {".wk4", "Lotus 123 4.0 Spreadsheet"},
    {".wks", "Spreadsheet of Microsoft Works or Lotus 1-2-3"},
    {".pcx", "Zsoft's PC Paintbrush bitmap image"},
    {".dcx", "ZSoft PC Paintbrush Multi-Page PCX"},
    {".cpp", "C++ source"},
    {".cab", "Archive format (Microsoft CABinet File)"},
    {".pma", "Archive format (CP/M, MSX)"},
    {".rif", "Recource Interchange File Format (image)"},
    {".idf", "MIDI-instrumentdefinition"},
    {".pif", "Program Information File= Shortcut to MS-DOS program"},
    {".psd", "Adobe PhotoShop Document= bitmap image"},
    {".txt", "OEM (Dos) or ANSI (Windows) TeXT. Or DisplayWrite"},
    {".htm", "HTML-file (WWW-page)"},
    {"._dd", "File made by Norton Disk Doctor"},
    {".tmp", "TeMPorary file"},
    {".xls", "eXceL Spreadsheet"},
};
// clang-format on

constexpr std::string_view TwoCharacterEndings = ".c .h .z ";
// The dot counts as one of the three characters. The blank at the end is needed because the lists
// are joined without a separator: without it ".xy" and ".1st" would run together into one word.
// The order is the table's own and not strictly alphabetical, as ".ht" stands before ".gz".
constexpr std::string_view ThreeCharacterEndings =
    ".ai .ad .au .bk .db .dl .dx .ht .gz .js .me .mp .ms .p7 .ps .px .wp .xy ";
// Each line of the literal also ends in a blank, for the same reason: adjacent literals are joined
// as they stand. Signs other than letters and digits occur in ".b~k", ".me!" and "._dd", and
// ".ttr" comes before ".trm", so sorting this list would make the comparison fail.
constexpr std::string_view FourCharacterEndings =
    ".1st .301 .386 .3ds "
    ".acm .adn .afc .afm .aif .ani .anm .ans .arc .arj .art .asc .asm .avi .avs .awd "
    ".b~k .bak .bas .bat .bbm .bga .bgi .bin .bmf .bmk .bmp "
    ".cab .cal .cam .cat .cda .cdb .cdr .cdt .cel .cfg .cfm .cgm .ch3 .chk .clg .clp "
    ".cmf .cmp .cmr .cmx .cnf .cnt .com .cpl .cpp .cpr .cpt .crd .crp .csa .csc .csv "
    ".cur .cut .cvg .cvs "
    ".da0 .dat .dbf .dbk .dbt .dcx .def .dib .dic .dif .dll .doc .dot .drv .drw .ds4 "
    ".dta .dup .dwg .dxf "
    ".emf .eps .evy .exe "
    ".faq .fax .fcd .fft .fif .fig .fil .fit .flc .fli .flt .fnd .fon .fot .fpx .frm "
    ".frx .fw2 .fw3 .fxd .fxr .fxs "
    ".gal .gem .gid .gif .grp "
    ".hdf .hgl .hlp .hpj .hqx .hrz .htm "
    ".ica .icb .icc .ice .icl .icm .ico .idf .iff .img .inc .inf .ini .ins .ion "
    ".jbf .jff .jfi .jif .jpe .jpg .jtf "
    ".kdc .key "
    ".lbm .leg .lex .lha .lib .lif .lit .lnk .log .lst .lzh "
    ".m3d .mac .mak .man .map .mca .mcc .mcm .mdb .mdx .me! .mgx .mid .mmm .mnd .mng "
    ".mni .mod .mov .mpa .mpg .mpv .mrs .msg .msn .msp .mst .msx .mtv "
    ".ncd .ncf .ndx .now "
    ".obd .obj .obt .obz .ocx .old .ovl .ovr "
    ".pac .pak .pal .par .pas .pat .pbk .pbm .pcc .pcd .pcl .pct .pcx .pdf .pdx .pfb "
    ".pfm .pfs .pgl .pgm .pgp .pic .pif .plt .pma .png .pnm .pnt .pot .pp4 .ppm .ppt "
    ".pre .prj .prn .prp .prv .prz .ps2 .psd "
    ".qdv .qfx "
    ".rad .rar .ras .raw .rec .reg .rft .rgb .rif .rla .rle .rmi .rnd .rtf .rxd "
    ".s3m .sam .sav .scd .scp .scr .sct .scx .sdb .sdi .sdw .sep .sgi .shb .shp .shw "
    ".sig .sit .slb .sld .slk .snd .spc .spd .spu .ssf .sun .swp .sy3 .syd .sys "
    ".tar .taz .tex .tga .tgz .tif .tlb .tmp .tpu .ttf .ttr .trm .txt "
    ".uc2 .uil .umb .url .uue "
    ".vbs .vbx .vda .vff .vid .voc .vsc .vsh .vst .vxd "
    ".wav .wb1 .wb2 .wb3 .wcm .wdb .win .wk1 .wk2 .wk3 .wk4 .wkq .wks .wmf .wp4 .wp5 "
    ".wp6 .wpd .wpf .wpg .wpm .wpp .wps .wpt .wpw .wq1 .wq2 .wr1 .wri .wrl .ws1 .ws2 "
    ".wsd .wvl "
    ".xbm .xlc .xlm .xls .xlt .xpm .xwd "
    ".yuv "
    ".zip .zoo "
    "._dd ";

// Splits at white space; runs of blanks and a blank at the end give no empty words, so the closing
// blanks of the lists do no harm.
std::vector<std::string> Words(std::string_view text) {
  // The braces matter: with round brackets this line would declare a function named in instead of
  // a stream.
  std::istringstream in{std::string(text)};
  std::vector<std::string> words;
  // Reading past the last word fails and ends the loop before anything is added, so an empty text
  // gives an empty list.
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Copies the endings into strings so that they have the same type as the result of Words and the
// two lists can be compared directly.
std::vector<std::string> EndingsOf(std::span<const ExtensionRow> rows) {
  std::vector<std::string> endings;
  for (const ExtensionRow& row : rows) endings.emplace_back(row.Ending);
  return endings;
}

// The table's size, the shape of each ending, the lengths of the three groups
// and the uniqueness of the endings are checked where the table is written,
// at compile time; what is left is which endings there are and what they say.
TEST(ExtensionTable, HoldsTheEndingsInTheirOrderWithTheirFixedTexts) {
  const std::span<const ExtensionRow> table = ExtensionTable();
  // One comparison of whole lists catches a missing ending, an extra one and one that has moved,
  // even from one group to another.
  EXPECT_EQ(EndingsOf(table),
            Words(std::string(TwoCharacterEndings) + std::string(ThreeCharacterEndings) +
                  std::string(FourCharacterEndings)));

  // Counts how many rows use each text. The keys are views of the rows' own descriptions, not
  // copies, so they stay valid only as long as the table's text does.
  std::map<std::string_view, int> uses;
  // A text met for the first time starts at 0, so the count is 1 after its first row.
  for (const ExtensionRow& row : table) ++uses[row.Description];
  for (const GivenText& given : GivenTexts) {
    SCOPED_TRACE(std::string(given.Ending));
    // GivenTexts is grouped by text rather than in table order, so rows are found by ending and
    // not by position. This makes the check depend on the lookup as well, which the next test
    // covers for all rows.
    const ExtensionRow* row = FindExtensionRow(given.Ending);
    // Stops the test before the null pointer would be read on the next line; the check of shared
    // texts below is then not reached.
    ASSERT_NE(row, nullptr) << "the ending is missing";
    EXPECT_EQ(row->Description, given.Description);
  }
  // Every text that several rows share is one of the fixed ones, so a text
  // written twice by mistake shows up here.
  for (const auto& [text, count] : uses) {
    // A text used once needs no entry in GivenTexts. "Backup file" stands there for seven endings,
    // from ".bk" to ".sav", and so passes; a new row that repeats another row's text passes only
    // if that text is listed there too.
    if (count == 1) continue;
    SCOPED_TRACE(std::string(text));
    // The capture gives the lambda its own copy of the view, since not every compiler accepts a
    // structured binding captured by its name.
    EXPECT_TRUE(
        std::any_of(std::begin(GivenTexts), std::end(GivenTexts),
                    [text = text](const GivenText& given) { return given.Description == text; }));
  }

  // This name and its text are kept apart from the rows: the lists above contain no ".diz", so a
  // lookup by ending cannot produce them. The name is in lower case like the endings.
  EXPECT_EQ(DescribedFileName().Name, "file_id.diz");
  EXPECT_EQ(DescribedFileName().Description, "Small description of a program, 40 columns");
}

// Covers both directions of the lookup: what is listed must be found, and what merely resembles a
// listed ending must not.
TEST(ExtensionTable, FindsEveryRowByItsEndingAndNothingElse) {
  for (const ExtensionRow& row : ExtensionTable()) {
    SCOPED_TRACE(std::string(row.Ending));
    // Compares addresses, not contents, so the lookup must return the table's own row and not a
    // copy. If an ending stood in the table twice, one of its two rows would fail here.
    EXPECT_EQ(FindExtensionRow(row.Ending), &row);
  }
  struct Miss {
    std::string_view Name;
    std::string_view Ending;
  };
  // The misses aim at different shortcuts a lookup might take. ".html" is longer than any group,
  // while ".tx" and "txt" have three characters like the second group, so length alone cannot rule
  // them out and a match on the first characters would be wrong. ".~~~" and ".!!!" have the length
  // of the largest group but lie beyond its ends, where a search by order could step outside the
  // rows.
  const Miss misses[] = {
      {"the empty text", ""},
      {"a lone dot", "."},
      {"an ending in capitals, which callers lower first", ".TXT"},
      {"a longer form of a listed ending", ".html"},
      {"a shorter form of a listed ending", ".tx"},
      {"an ending without its dot", "txt"},
      {"an ending that sorts after every listed one", ".~~~"},
      {"an ending that sorts before every listed one", ".!!!"},
  };
  for (const Miss& miss : misses) {
    SCOPED_TRACE(std::string(miss.Name));
    // A miss must give a null pointer, not the nearest row, because callers tell a hit from a miss
    // by it, as the test above does.
    EXPECT_EQ(FindExtensionRow(miss.Ending), nullptr);
  }
}

}  // namespace
}  // namespace tarvolin
