#include "identify/extension/extension_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace tarvolin {

namespace {

constexpr std::size_t TwoCharacterRows = 3;
constexpr std::size_t ThreeCharacterRows = 18;
constexpr std::size_t FourCharacterRows = 362;

// What a name's ending usually stands for. Many texts write in capitals the
// letters that make up the ending ("ConFiGuration-file"); those capitals, and
// every odd spelling, are part of the text shown.
//
// One row per line so the table can be read down like a list; some rows are
// longer than the column limit, hence no formatting here.
// clang-format off
constexpr ExtensionRow Rows[] = {
    // Two characters
    {".c", "C source"},
    {".h", "Header File, mostly belonging to .C or .CPP file"},
    {".z", "Archive format often used on Unix"},

    // Three characters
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

    // Four characters
    {".1st", "Textfile"},
    {".301", "Fax page image (301)"},
    {".386", "Virtual device driver for Windows 386 enhanced mode"},
    {".3ds", "3D Studio mesh and scene (3DS)"},

    {".acm", "Dynamic Link Library"},
    {".adn", "Lotus 1-2-3 ADd-iN"},
    {".afc", "Audio Interchange File Format, Compressed (AIFF-C)"},
    {".afm", "Adobe Font Metrics, for Type 1 fonts"},
    {".aif", "Audio Interchange File Format (AIFF)"},
    {".ani", "ANImated cursor for Windows"},
    {".anm", "Deluxe Paint ANiMation"},
    {".ans", "ANSi text with colour escape sequences"},
    {".arc", "Archive Format"},
    {".arj", "Archive Format"},
    {".art", "ART image (Johnson-Grace compressed), or clip ART"},
    {".asc", "ASCii text, or PGP ASCII-armoured data"},
    {".asm", "ASseMbler source"},
    {".avi", "Audio Video Interleave movie (Video for Windows)"},
    {".avs", "AVS image (Application Visualization System)"},
    {".awd", "Microsoft At Work fax Document"},

    {".b~k", "Backup file"},
    {".bak", "Backup file"},
    {".bas", "BASic source"},
    {".bat", "BATch file for DOS"},
    {".bbm", "Deluxe Paint Brush BitMap (IFF)"},
    {".bga", "OS/2 Bitmap Graphics Array"},
    {".bgi", "Borland Graphics Interface driver"},
    {".bin", "BINary data, or a raw program image"},
    {".bmf", "BMF lossless compressed image"},
    {".bmk", "Windows Help BookMarKs"},
    {".bmp", "Windows or OS/2 BitMaP image"},

    {".cab", "Archive format (Microsoft CABinet File)"},
    {".cal", "Windows CALendar, or CALS raster image"},
    {".cam", "Casio digital CAMera image"},
    {".cat", "dBASE CATalog"},
    {".cda", "CD Audio track"},
    {".cdb", "Card DataBase (address cards)"},
    {".cdr", "CorelDRAW drawing"},
    {".cdt", "CorelDRAW Template"},
    {".cel", "Autodesk Animator CEL image"},
    {".cfg", "ConFiGuration-file"},
    {".cfm", "ColdFusion Markup page"},
    {".cgm", "Computer Graphics Metafile (CGM)"},
    {".ch3", "Harvard-graphics image"},
    {".chk", "Lost clusters saved by CHKDSK or ScanDisk"},
    {".clg", "Disk CataLoG"},
    {".clp", "Windows CLiPboard file"},
    {".cmf", "Creative Music File (Sound Blaster FM music)"},
    {".cmp", "CoMPressed bitmap image (LEAD)"},
    {".cmr", "Movie"},
    {".cmx", "Corel Metafile eXchange image"},
    {".cnf", "CoNFiguration-file"},
    {".cnt", "Windows Help CoNTents"},
    {".com", "COMmand program for DOS"},
    {".cpl", "Control Panel applet (Windows)"},
    {".cpp", "C++ source"},
    {".cpr", "Corel Presents PResentation"},
    {".cpt", "Corel Photo-Paint bitmap image, also .TIF or .SEP. Or Archive format (Macintosh)"},
    {".crd", "Windows CaRDfile"},
    {".crp", "Corel Presents Run-time Presentation"},
    {".csa", "Comma Separated ASCII data"},
    {".csc", "Corel SCript"},
    {".csv", "Comma Separated Values (CSV)"},
    {".cur", "Windows CURsor"},
    {".cut", "Dr. Halo bitmap image (CUT)"},
    {".cvg", "Image format"},
    {".cvs", "Canvas drawing (Deneba)"},

    {".da0", "Windows 95 registry backup (SYSTEM.DA0, USER.DA0)"},
    {".dat", "DATafile, could be text as well as binair data"},
    {".dbf", "dBASE DataBase File"},
    {".dbk", "dBASE DataBase BacKup"},
    {".dbt", "dBASE memo Text"},
    {".dcx", "ZSoft PC Paintbrush Multi-Page PCX"},
    {".def", "Module DEFinition file for the linker"},
    {".dib", "Device Independent Bitmap (Windows)"},
    {".dic", "DICtionary, word list of a spelling checker"},
    {".dif", "Data Interchange Format (spreadsheet data)"},
    {".dll", "Dynamic Link Library for Windows"},
    {".doc", "DOCument of Microsoft Word or another word processor"},
    {".dot", "Microsoft Word DOcument Template"},
    {".drv", "DRiVer for Windows"},
    {".drw", "Micrografix Draw 2.x, 3.x Image"},
    {".ds4", "Micrografx Designer"},
    {".dta", "DaTAfile, could be text as well as binair data"},
    {".dup", "Backup file"},
    {".dwg", "AutoCAD DraWinG"},
    {".dxf", "Drawing eXchange Format (AutoCAD)"},

    {".emf", "Enhanced MetaFile (Windows 32-bit)"},
    {".eps", "Encapsulated PostScript"},
    {".evy", "Envoy portable document"},
    {".exe", "EXEcutable program"},

    {".faq", "Frequently Asked Questions text"},
    {".fax", "FAX image"},
    {".fcd", "Virtual CD-ROM image (FastCD)"},
    {".fft", "Final Form Text (DCA, DisplayWrite)"},
    {".fif", "Fractal Image Format (Iterated Systems)"},
    {".fig", "Xfig vector drawing"},
    {".fil", "FILe list or overlay data of various programs"},
    {".fit", "Flexible Image Transport System (FITS) image"},
    {".flc", "Autodesk Animator Animation"},
    {".fli", "Autodesk Animator Animation"},
    {".flt", "Graphics import FiLTer (Microsoft Office, Corel)"},
    {".fnd", "Saved search of the Windows FiND command"},
    {".fon", "Bitmap FONt for Windows"},
    {".fot", "Font file belonging to .TTF, used in Windows 3.x"},
    {".fpx", "FlashPiX bitmap image"},
    {".frm", "Visual Basic FoRM, or dBASE report FoRM"},
    {".frx", "Binair file belonging to Visual Basic .frm"},
    {".fw2", "Framework II document"},
    {".fw3", "Framework III document"},
    {".fxd", "WinFax"},
    {".fxr", "WinFax"},
    {".fxs", "WinFax"},

    {".gal", "Corel Multimedia Manager album (GALlery)"},
    {".gem", "GEM metafile (Digital Research)"},
    {".gid", "Windows Help Global InDex, built on first use"},
    {".gif", "Graphics Interchange Format (CompuServe GIF)"},
    {".grp", "Program Manager GRouP (Windows 3.x)"},

    {".hdf", "Hierarchical Data Format (HDF)"},
    {".hgl", "HP Graphics Language plot (HP-GL)"},
    {".hlp", "HeLP file for Windows"},
    {".hpj", "Help ProJect for the Windows Help compiler"},
    {".hqx", "BinHex 4.0 encoded Macintosh file"},
    {".hrz", "Slow-Scan Television image (HRZ)"},
    {".htm", "HTML-file (WWW-page)"},

    {".ica", "IBM Image Object Content Architecture image (IOCA)"},
    {".icb", "Truevision TarGA bitmap image, also .TGA, .VDA or .VST"},
    {".icc", "ICC-profile"},
    {".ice", "Lempel Ziv Huffman archive"},
    {".icl", "ICon Library (Windows)"},
    {".icm", "ICC-profile"},
    {".ico", "Windows ICOn"},
    {".idf", "MIDI-instrumentdefinition"},
    {".iff", "Deluxe Paint, Amiga .8SVX, Electronic Arts, IFF ILBM or Audio Interchange File Format"},
    {".img", "GEM bitmap IMaGe, or disk IMaGe"},
    {".inc", "INClude file of assembler or other source"},
    {".inf", "Setup INFormation file"},
    {".ini", "INItialisation settings (Windows)"},
    {".ins", "INStallation script (InstallShield)"},
    {".ion", "Textfile"},

    {".jbf", "Paint Shop Pro browser thumbnails"},
    {".jff", "JPEG - JFIF Compliant bitmap image"},
    {".jfi", "JPEG image"},
    {".jif", "JPEG - JFIF Compliant bitmap image"},
    {".jpe", "JPEG image"},
    {".jpg", "JPEG - JFIF Compliant bitmap image"},
    {".jtf", "JPEG Tagged interchange Format image"},

    {".kdc", "Kodak Digital Camera image"},
    {".key", "KEYboard definition, or registration KEY"},

    {".lbm", "Deluxe Paint bitmap image (IFF ILBM)"},
    {".leg", "LEGend of a chart or map"},
    {".lex", "LEXicon, dictionary of a spelling checker"},
    {".lha", "Lempel Ziv Huffman archive"},
    {".lib", "LIBrary of object modules"},
    {".lif", "Archive, used by Knowledge Dynamics' Install.exe"},
    {".lit", "Movie"},
    {".lnk", "Windows 95 shortcut (LiNK)"},
    {".log", "LOG file"},
    {".lst", "LiSTing, compiler output or plain list"},
    {".lzh", "Lempel Ziv Huffman archive"},

    {".m3d", "Corel Motion 3D animation"},
    {".mac", "MacPaint bitmap image, black and white, PackBits compressed, also .PNT. Or MACro file"},
    {".mak", "MAKe file, project build script"},
    {".man", "Unix MANual page"},
    {".map", "Linker MAP of symbols, or image MAP"},
    {".mca", "Multimedia Clip Art"},
    {".mcc", "MathCad Configuration"},
    {".mcm", "MacroMind movie"},
    {".mdb", "Microsoft Access DataBase"},
    {".mdx", "dBASE database index"},
    {".me!", "Textfile"},
    {".mgx", "Micrografx Designer"},
    {".mid", "MIDI-sequention sound"},
    {".mmm", "Microsoft Multimedia Movie (RIFF RMMP)"},
    {".mnd", "Cerious MaNDelbrot image"},
    {".mng", "Multiple-image Network Graphics (animated PNG)"},
    {".mni", "Cerious MaNDelbrot image"},
    {".mod", "MODule music (Amiga tracker)"},
    {".mov", "QuickTime MOVie"},
    {".mpa", "MPEG Audio"},
    {".mpg", "MPEG movie with sound"},
    {".mpv", "MPEG movie, no sound, also as .VBS"},
    {".mrs", "WordPerfect Macro ReSource"},
    {".msg", "Mail MeSsaGe, or program MeSsaGes"},
    {".msn", "Microsoft Network (MSN) shortcut"},
    {".msp", "Microsoft Paint bitmap image (Windows 1 and 2)"},
    {".mst", "Presentations"},
    {".msx", "Image format"},
    {".mtv", "MTV ray tracer image"},

    {".ncd", "As treeinfo.ncd Norton Commander Directory tree"},
    {".ncf", "NetWare Command File (NCF)"},
    {".ndx", "dBASE database index"},
    {".now", "Textfile"},

    {".obd", "MS Office Binder Document"},
    {".obj", "OBJect module, compiler output"},
    {".obt", "MS Office Binder Template"},
    {".obz", "MS Office Binder template"},
    {".ocx", "OLE Control eXtension (ActiveX control)"},
    {".old", "Backup file"},
    {".ovl", "OVerLay, program code for DOS"},
    {".ovr", "OVeRlay, program code for DOS"},

    {".pac", "Image format"},
    {".pak", "PAcKed archive"},
    {".pal", "Windows colour PALette"},
    {".par", "Windows permanent swap file (386SPART.PAR), or PARameters"},
    {".pas", "PAScal source"},
    {".pat", "Gravis UltraSound instrument PATch, or fill PATtern"},
    {".pbk", "Dial-up Phone BooK (Windows)"},
    {".pbm", "Portable BitMap image, black and white"},
    {".pcc", "Zsoft PC Paintbrush bitmap image, also as .PCX"},
    {".pcd", "Kodak Photo CD image"},
    {".pcl", "HP Printer Control Language file"},
    {".pct", "Macintosh PICT image"},
    {".pcx", "Zsoft's PC Paintbrush bitmap image"},
    {".pdf", "Adobe Portable Document Format (Acrobat)"},
    {".pdx", "Index file of .PDF"},
    {".pfb", "PostScript Type 1 Font, Binary (Adobe)"},
    {".pfm", "Printer Font Metrics (Type 1 fonts for Windows)"},
    {".pfs", "PFS: Write or PFS: First Choice file"},
    {".pgl", "Plotter Graphics Language plot (HP-GL/2)"},
    {".pgm", "Portable GrayMap image"},
    {".pgp", "Pretty Good Privacy encrypted file (PGP)"},
    {".pic", "PICture: Lotus 1-2-3 graph or PC Paint image"},
    {".pif", "Program Information File= Shortcut to MS-DOS program"},
    {".plt", "AutoCAD PLoT file (HP-GL)"},
    {".pma", "Archive format (CP/M, MSX)"},
    {".png", "Portable Network Graphics image (PNG)"},
    {".pnm", "Portable aNyMap image (PBM, PGM or PPM)"},
    {".pnt", "MacPaint bitmap image, black & white, PackBits compressed, also .MAC"},
    {".pot", "Ms PowerPoint"},
    {".pp4", "Micrografx Picture Publisher 4 bitmap image"},
    {".ppm", "Portable PixMap image"},
    {".ppt", "Ms PowerPoint"},
    {".pre", "Freelance"},
    {".prj", "PRoJect file (3D Studio, compilers)"},
    {".prn", "PRiNter output, printed to a file"},
    {".prp", "Movie"},
    {".prv", "Backup file"},
    {".prz", "Freelance"},
    {".ps2", "PostScript level 2 file"},
    {".psd", "Adobe PhotoShop Document= bitmap image"},

    {".qdv", "Image format"},
    {".qfx", "QuickLink fax image (QFX)"},

    {".rad", "Reality AdLib tracker music"},
    {".rar", "Archive format"},
    {".ras", "Sun Raster Images"},
    {".raw", "RAW data: sound samples or pixels without a header"},
    {".rec", "RECording of the Windows Recorder (macro)"},
    {".reg", "REGistry entries to import (Windows)"},
    {".rft", "Revisable Form Text (DCA, DisplayWrite)"},
    {".rgb", "Silicon Graphics RGB image"},
    {".rif", "Recource Interchange File Format (image)"},
    {".rla", "Wavefront RLA image"},
    {".rle", "Run Length Encoded bitmap image"},
    {".rmi", "MIDI-sequention sound"},
    {".rnd", "RaNDom seed data, or AutoCAD rendering"},
    {".rtf", "Rich Text Format"},
    {".rxd", "Reflex database (Borland)"},

    {".s3m", "Scream Tracker 3 Module"},
    {".sam", "Ami Pro document (SAMna)"},
    {".sav", "Backup file"},
    {".scd", "SCODL slide image (Scan Conversion Object Description Language)"},
    {".scp", "Dial-up SCriPt (Windows 95)"},
    {".scr", "Windows SCReen saver, or DEBUG SCRipt"},
    {".sct", "SciTex Continuous Tone image (SCT)"},
    {".scx", "FoxPro SCreen (form)"},
    {".sdb", "StarBase database (StarOffice)"},
    {".sdi", "Software Distribution Information (FidoNet)"},
    {".sdw", "Ami Pro draw picture, or StarWriter document"},
    {".sep", "Tagged Image File Format (TIFF) bitmap image, also .TIF or .CPT"},
    {".sgi", "Silicon Graphics Image (SGI)"},
    {".shb", "Shortcut into a document (Windows 95)"},
    {".shp", "Image format"},
    {".shw", "Presentations"},
    {".sig", "SIGnature for mail, or PGP SIGnature"},
    {".sit", "StuffIt archive (Macintosh)"},
    {".slb", "AutoCAD SLide Library"},
    {".sld", "AutoCAD SLiDe"},
    {".slk", "SYLK spreadsheet (SYmbolic LinK)"},
    {".snd", "SouND samples (Macintosh or NeXT)"},
    {".spc", "Image format"},
    {".spd", "SPeech Data"},
    {".spu", "Image format"},
    {".ssf", "Enable SpreadSheet File"},
    {".sun", "Sun Raster Image"},
    {".swp", "SWaP file (virtual memory or editor)"},
    {".sy3", "Harvard-graphics image"},
    {".syd", "Backup of the DOS startup files (CONFIG.SYD, AUTOEXEC.SYD)"},
    {".sys", "SYStem file or device driver for DOS"},

    {".tar", "Tape ARchive (Unix tar)"},
    {".taz", "TAR archive compressed with compress (.tar.Z)"},
    {".tex", "TeX source"},
    {".tga", "Truevision TarGA bitmap image, also .ICB, .VDA or .VST"},
    {".tgz", "TAR archive compressed with GZIP (.tar.gz)"},
    {".tif", "Tagged Image File Format (TIFF) bitmap image, also .CPT or .SEP"},
    {".tlb", "Dynamic Link Library"},
    {".tmp", "TeMPorary file"},
    {".tpu", "Turbo Pascal Unit"},
    {".ttf", "TrueType Font, variable size"},
    {".ttr", "TrueType Font"},
    {".trm", "TeRMinal settings (Windows Terminal)"},
    {".txt", "OEM (Dos) or ANSI (Windows) TeXT. Or DisplayWrite"},

    {".uc2", "Archive format"},
    {".uil", "Motif User Interface Language source (UIL)"},
    {".umb", "Copy of the startup files made by MemMaker (Upper Memory Blocks)"},
    {".url", "Internet shortcut (URL)"},
    {".uue", "UUEncoded file"},

    {".vbs", "Video Bit Stream (MPEG movie, no sound), also as .MPV. Or VBScript"},
    {".vbx", "Visual Basic eXtension (custom control)"},
    {".vda", "Truevision TarGA bitmap image, also .TGA, .ICB or .VST"},
    {".vff", "Image format"},
    {".vid", "VIDeo screen driver"},
    {".voc", "Creative Voice sound (Sound Blaster)"},
    {".vsc", "Virus SCanner settings"},
    {".vsh", "VShield virus SHield settings"},
    {".vst", "Truevision TarGA bitmap image, also .TGA, .ICB or .VDA"},
    {".vxd", "Virtual device driver (VxD) for Windows"},

    {".wav", "WAVeform sound (RIFF WAVE)"},
    {".wb1", "Quattro Pro/Win spreadsheet"},
    {".wb2", "Quattro Pro/Win spreadsheet"},
    {".wb3", "Quattro Pro/Win spreadsheet"},
    {".wcm", "WordPerfect for Windows macro, or Works communications"},
    {".wdb", "Microsoft Works DataBase"},
    {".win", "Truevision Targa bitmap-image"},
    {".wk1", "Lotus 123 Spreadsheet"},
    {".wk2", "Lotus 123 Spreadsheet"},
    {".wk3", "Lotus 123 3.0/3.1 Spreadsheet"},
    {".wk4", "Lotus 123 4.0 Spreadsheet"},
    {".wkq", "Quattro spreadsheet (WKQ)"},
    {".wks", "Spreadsheet of Microsoft Works or Lotus 1-2-3"},
    {".wmf", "Windows MetaFile"},
    {".wp4", "WordPerfect 4 document"},
    {".wp5", "WordPerfect 5 document"},
    {".wp6", "WordPerfect 6 document"},
    {".wpd", "WordPerfect Document"},
    {".wpf", "WordPerfect Form"},
    {".wpg", "WordPerfect Graphics image"},
    {".wpm", "WordPerfect Macro"},
    {".wpp", "WordPerfect Presentations document"},
    {".wps", "Microsoft Works word processor document"},
    {".wpt", "WordPerfect Template"},
    {".wpw", "PerfectWorks document (Novell)"},
    {".wq1", "Quattro Pro/Dos spreadsheet"},
    {".wq2", "Quattro Pro/Dos spreadsheet"},
    {".wr1", "Lotus Symphony spreadsheet (WR1)"},
    {".wri", "Windows WRIte document"},
    {".wrl", "VRML WoRLd (3D scene)"},
    {".ws1", "WordStar for Windows 1.x text"},
    {".ws2", "WordStar for Windows 2.0 Text"},
    {".wsd", "WordStar Document"},
    {".wvl", "WaVeLet compressed bitmap image"},

    {".xbm", "X BitMap image"},
    {".xlc", "eXceL Chart"},
    {".xlm", "eXceL Macro"},
    {".xls", "eXceL Spreadsheet"},
    {".xlt", "eXceL Template"},
    {".xpm", "X PixMap image"},
    {".xwd", "X Window Dump image"},

    {".yuv", "YUV raw video image"},

    {".zip", "Archive format"},
    {".zoo", "Archive format"},

    {"._dd", "File made by Norton Disk Doctor"},
};
// clang-format on

constexpr FileNameRow FileIdDiz = {"file_id.diz", "Small description of a program, 40 columns"};

constexpr bool GroupHasLength(std::size_t first, std::size_t count, std::size_t length) {
  for (std::size_t row = first; row < first + count; ++row) {
    if (Rows[row].Ending.size() != length) return false;
  }
  return true;
}

// A "." and one to three of the characters DOS allows in a lower-case
// extension, so the only "." of an ending is its first character.
constexpr bool IsEnding(std::string_view ending) {
  if (ending.size() < 2 || ending.size() > 4 || ending.front() != '.') return false;
  return std::all_of(ending.begin() + 1, ending.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '~' || c == '!' || c == '_';
  });
}

constexpr bool EveryRowWellFormed() {
  return std::all_of(std::begin(Rows), std::end(Rows), [](const ExtensionRow& row) {
    return IsEnding(row.Ending) && row.Description.size() >= 4 && row.Description.size() <= 89;
  });
}

// Row numbers ordered by ending, for a binary search instead of a walk
// through all 383 rows of every file of a batch scan.
constexpr auto RowsByEnding = [] {
  std::array<std::uint16_t, std::size(Rows)> order{};
  for (std::size_t row = 0; row < order.size(); ++row) order[row] = static_cast<std::uint16_t>(row);
  std::sort(order.begin(), order.end(),
            [](std::uint16_t a, std::uint16_t b) { return Rows[a].Ending < Rows[b].Ending; });
  return order;
}();

constexpr bool EndingsUnique() {
  return std::adjacent_find(RowsByEnding.begin(), RowsByEnding.end(),
                            [](std::uint16_t a, std::uint16_t b) {
                              return Rows[a].Ending == Rows[b].Ending;
                            }) == RowsByEnding.end();
}

constexpr std::size_t DistinctDescriptions() {
  std::array<std::string_view, std::size(Rows)> texts{};
  std::transform(std::begin(Rows), std::end(Rows), texts.begin(),
                 [](const ExtensionRow& row) { return row.Description; });
  std::sort(texts.begin(), texts.end());
  return static_cast<std::size_t>(std::unique(texts.begin(), texts.end()) - texts.begin());
}

static_assert(std::size(Rows) == TwoCharacterRows + ThreeCharacterRows + FourCharacterRows);
static_assert(std::size(Rows) == 383);
static_assert(GroupHasLength(0, TwoCharacterRows, 2));
static_assert(GroupHasLength(TwoCharacterRows, ThreeCharacterRows, 3));
static_assert(GroupHasLength(TwoCharacterRows + ThreeCharacterRows, FourCharacterRows, 4));
static_assert(EveryRowWellFormed());
static_assert(EndingsUnique(), "an ending occurs twice");
// 24 texts are shared by 70 rows; every other row has a text of its own.
static_assert(DistinctDescriptions() == 337);

}  // namespace

std::span<const ExtensionRow> ExtensionTable() { return Rows; }

const ExtensionRow* FindExtensionRow(std::string_view ending) {
  const auto found =
      std::lower_bound(RowsByEnding.begin(), RowsByEnding.end(), ending,
                       [](std::uint16_t row, std::string_view e) { return Rows[row].Ending < e; });
  if (found == RowsByEnding.end() || Rows[*found].Ending != ending) return nullptr;
  return &Rows[*found];
}

const FileNameRow& DescribedFileName() { return FileIdDiz; }

}  // namespace tarvolin
