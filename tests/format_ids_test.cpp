/*
 * Guards the ids, MIME types and endings that header verdicts carry, in two independent ways. One
 * test takes every row of the chain's stretches and every format of the executable analysis and
 * compares it with the hand-written table, then goes back over the table for ids that no verdict
 * named. The other renders KnownFormats() as Markdown and compares the result with the committed
 * document, after rewriting that document if an environment variable asks for it. The tests share
 * only constant data, so they can run in either order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "identify/header/chain.h"
#include "identify/header/identify_executable.h"
#include "identify/header/identify_header.h"
#include "identify/header/mismatch.h"

namespace tarvolin {
namespace {

// The list of ids in the documentation, as the chain gives them.
std::string FormatIdList() {
  // The result is compared with the committed document character by character, so changing a word,
  // a line break or the table head here fails the test until the document is written anew.
  std::string text =
      "# Format ids\n\n"
      "What `tarvolin-cli --json` gives as `\"id\"` and `\"mime\"` for each header verdict, and "
      "the\n"
      "endings that fit it (a file whose ending is not among them is a `\"mismatch\"`). An id "
      "names\n"
      "one format and is never reused for another. The \"Could be\" guesses and \"Unknown\" have\n"
      "no id. A weak signature (short, plain text that ordinary text files can begin with too, or\n"
      "one that files of other formats begin with) is reported like any other, with\n"
      "`\"weak\": true`, but never makes a mismatch and never decides the `\"type\"`.\n\n"
      "Nor does an ending that says what became of a file rather than what it is (a backup, a\n"
      "template a build fills in, split-off debugging data, data of any kind):\n";
  // Endings follow the array's order in one run, each with its own dot: "a" and "b" would give ".a
  // .b". Reordering the array therefore changes the document too.
  for (std::string_view ending : EndingsOfNoFormat) {
    // The first ending is recognised by its text, not its position, so it has to be unique in the
    // array. With an empty array the body never runs and front() is not reached.
    if (ending != EndingsOfNoFormat.front()) text += ' ';
    text += '.';
    text += ending;
  }
  // The full stop ends the sentence that the endings belong to. The table head sets four columns,
  // and each row below has to write four cells to fit it.
  text +=
      ".\n\n"
      "This list is made from the chain's tables: `TARVOLIN_WRITE_FORMAT_IDS=1 ctest -R "
      "FormatIds`\n"
      "writes it anew.\n\n"
      "| id | MIME type | endings | signature |\n|---|---|---|---|\n";
  // Rows keep the order of KnownFormats(), so a reordering there shows up as a changed document.
  // The pointers are used unchecked and must not be null.
  for (const Format* format : KnownFormats()) {
    text += "| `";
    text += format->Id;
    text += "` | ";
    // Without a MIME type the cell stays blank, since a pair of backticks around nothing would
    // show up in the table. The entry "bga" gives "| `bga` |  | bga | |", while "gif" gives "|
    // `gif` | `image/gif` | gif | |".
    if (!format->Mime.empty()) {
      text += '`';
      text += format->Mime;
      text += '`';
    }
    text += " | ";
    text += format->Endings;
    // This closes both the endings cell and the row, so each branch has to carry the last bar and
    // the line break. "pbm" ends in "| pbm | weak |".
    text += format->Strength == Evidence::Weak ? " | weak |\n" : " | |\n";
  }
  return text;
}

// Every format a verdict can name, written out once here, so that a row whose
// copy of a format drifts from the others (another MIME type, an ending
// dropped) fails even when the list the documentation is made from, which
// keeps the first copy of each id, stays the same.
const Format Listed[] = {
    {"ps", "application/postscript", "ps ai eps epsf epsi pfa"},
    {"eps", "application/postscript", "eps epsf"},
    {"ani", "application/x-navi-animation", "ani"},
    {"arc", "application/x-arc", "arc"},
    {"arj", "application/x-arj", "arj"},
    {"avi", "video/x-msvideo", "avi"},
    {"bga", "", "bga"},
    {"bmp", "image/bmp", "bmp dib rle", Evidence::Weak},
    {"cab", "application/vnd.ms-cab-compressed", "cab"},
    {"cals", "", "cal cals"},
    {"cdr", "application/vnd.corel-draw", "cdr cdt pat"},
    {"clp", "", "clp"},
    {"cmx", "image/x-cmx", "cmx"},
    {"cnt", "", "cnt"},
    {"cur", "image/x-win-bitmap", "cur"},
    {"cut", "", "cut"},
    {"dif", "", "dif", Evidence::Weak},
    {"msword", "application/msword", "doc"},
    {"ole2", "application/x-ole-storage",
     "doc xls ppt msi msg wps wdb obd dot xlt pot pps xla vsd pub mpp msp mst db suo vsmacros"},
    {"rft", "", "rft doc"},
    {"drw", "", "drw"},
    {"dwg", "image/vnd.dwg", "dwg", Evidence::Weak},
    {"dxf", "image/vnd.dxf", "dxf"},
    {"mz", "application/x-dosexec", "exe com ovl ovr"},
    {"evy", "", "evy"},
    {"fcd", "", "fcd"},
    {"fft", "", "fft"},
    {"fits", "image/fits", "fit fits fts", Evidence::Weak},
    {"fts", "", "fts"},
    {"vb-form", "", "frm", Evidence::Weak},
    {"gem", "", "gem"},
    {"gif", "image/gif", "gif"},
    {"grp", "", "grp"},
    {"gid", "", "gid"},
    {"ann", "", "ann"},
    {"hlp", "application/winhlp", "hlp gid"},
    {"html", "text/html", "htm html xhtml shtml hta php asp aspx jsp cfm", Evidence::Weak},
    {"ico", "image/vnd.microsoft.icon", "ico"},
    {"iff", "image/x-ilbm", "iff lbm ilbm", Evidence::Weak},
    {"gem-img", "", "img"},
    {"jpeg", "image/jpeg", "jpg jpeg jpe jif jfif jfi"},
    {"lnk", "application/x-ms-shortcut", "lnk"},
    {"lzh", "application/x-lha", "lzh lha"},
    {"macpaint", "image/x-macpaint", "mac pnt pntg"},
    {"emf", "image/emf", "emf"},
    {"mdb", "application/vnd.ms-access", "mdb", Evidence::Weak},
    {"midi", "audio/midi", "mid midi rmi"},
    {"mov", "video/quicktime", "mov qt mp4 m4a m4v"},
    {"mpeg", "video/mpeg", "mpg mpeg mpe m1v m2v mpv vob m2p"},
    {"msp", "", "msp"},
    {"pbm", "image/x-portable-bitmap", "pbm", Evidence::Weak},
    {"pcx", "image/vnd.zbrush.pcx", "pcx pcc"},
    {"pdf", "application/pdf", "pdf ai"},
    {"pfb", "application/x-font-type1", "pfb"},
    {"pgm", "image/x-portable-graymap", "pgm", Evidence::Weak},
    {"pictor", "", "pic"},
    {"pif", "", "pif"},
    {"hpgl", "application/vnd.hp-hpgl", "plt hpgl hgl"},
    {"pma", "", "pma", Evidence::Weak},
    {"png", "image/png", "png ico"},
    {"ppm", "image/x-portable-pixmap", "ppm", Evidence::Weak},
    {"psd", "image/vnd.adobe.photoshop", "psd"},
    {"pwl", "", "pwl"},
    {"qfx", "", "qfx"},
    {"rar", "application/vnd.rar", "rar", Evidence::Weak},
    {"sunraster", "image/x-sun-raster", "ras sun"},
    {"reg", "text/x-ms-regedit", "reg"},
    {"rif", "", "rif"},
    {"compuserve-rle", "", "rle"},
    {"rtf", "application/rtf", "rtf doc"},
    {"amipro", "application/x-amipro", "sam"},
    {"scodl", "", "scd"},
    {"scitex-ct", "", "sct ct"},
    {"sylk", "text/spreadsheet", "slk sylk"},
    {"tga", "image/x-tga", "tga icb vda vst"},
    {"tiff", "image/tiff", "tif tiff cpt", Evidence::Weak},
    {"ttf", "font/ttf", "ttf", Evidence::Weak},
    {"uc2", "", "uc2"},
    {"voc", "audio/x-voc", "voc", Evidence::Weak},
    {"wav", "audio/wav", "wav"},
    {"lotus123", "application/vnd.lotus-1-2-3", "wk1 wk3 wk4 wks 123"},
    {"quattropro", "application/x-quattropro", "wb1 wb2 wb3 wq1 wq2"},
    {"works-wks", "application/vnd.ms-works", "wks"},
    {"wmf", "image/wmf", "wmf apm"},
    {"wordperfect", "application/vnd.wordperfect", "wpd wp wp5 wp6 wpt wcm wpg wpp mrs doc"},
    {"works-wps", "application/vnd.ms-works", "wps"},
    {"write", "application/x-mswrite", "wri"},
    {"wavelet", "", "wvl"},
    {"excel", "application/vnd.ms-excel", "xls xlw"},
    {"zip", "application/zip",
     "zip jar apk docx xlsx pptx docm xlsm pptm dotx xltx potx ppsx odt ods odp odg ott ots otp "
     "sxw sxc xps oxps epub whl egg xpi war ear aar kmz ipa nupkg vsix appx msix 3mf cbz"},
    {"zoo", "application/x-zoo", "zoo", Evidence::Weak},
    {"ne", "application/x-dosexec", "exe dll scr vbx fon drv cpl"},
    {"le", "application/x-dosexec", "vxd 386 exe"},
    {"pe", "application/vnd.microsoft.portable-executable",
     "exe dll ocx sys cpl drv efi scr dat mui ax com pyd node winmd tlb acm ime xll"},
    {"mz-tlink", "application/x-dosexec", "exe com ovl ovr"},
    {"mz-turbo-basic", "application/x-dosexec", "exe com ovl ovr"},
    {"sfx-lzexe", "application/x-dosexec", "exe com ovl ovr"},
    {"sfx-lha", "application/x-dosexec", "exe com ovl ovr"},
    {"sfx-pkware", "application/x-dosexec", "exe com ovl ovr"},
    {"sfx-uc2", "application/x-dosexec", "exe com ovl ovr"},
};

// Endings are compared as one string, so their order counts: "eps epsf" and "epsf eps" differ. A
// field added to Format has to be added here as well, or copies could drift apart in it unnoticed.
bool SameFormat(const Format& a, const Format& b) {
  return a.Id == b.Id && a.Mime == b.Mime && a.Endings == b.Endings && a.Strength == b.Strength;
}

TEST(FormatIds, EveryVerdictNamesTheListedFormat) {
  // The map points into the table, which lives as long as the program, so nothing is copied and
  // nothing can dangle.
  std::map<std::string_view, const Format*> listed;
  for (const Format& format : Listed) {
    SCOPED_TRACE(std::string(format.Id));
    // emplace keeps the first entry and returns false for a repeated id, so a duplicate fails here
    // and later comparisons use the first copy.
    EXPECT_TRUE(listed.emplace(format.Id, &format).second) << "listed twice";
    // None of the permitted characters needs escaping, neither between the backticks of the
    // Markdown table nor inside a JSON string.
    EXPECT_EQ(format.Id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"),
              std::string_view::npos);
  }
  std::set<std::string_view> named;
  // An ASSERT leaves only this lambda, so an unlisted id ends its own check and the loops go on to
  // report the others. This needs the lambda to return void.
  const auto check = [&](const Format& format, const std::string& where) {
    SCOPED_TRACE(where + " names " + std::string(format.Id));
    const auto found = listed.find(format.Id);
    ASSERT_NE(found, listed.end()) << "an id missing from the list";
    // Being an EXPECT, a mismatch still lets the id be recorded below. A drifted format is then
    // reported once as drifted and not again as named by no verdict.
    EXPECT_TRUE(SameFormat(format, *found->second))
        << "MIME type \"" << format.Mime << "\", endings \"" << format.Endings << "\"";
    named.insert(format.Id);
  };
  for (std::span<const header::Row> stretch : header::Stretches()) {
    for (const header::Row& row : stretch) {
      // Rows without an id are guesses with no format to compare, and looking them up would fail
      // as a missing id.
      if (!row.Is.Id.empty()) check(row.Is, "a row");
    }
  }
  // These formats go through the same lambda so that their ids count as named. Without this loop,
  // any id that no row carries would fail the reverse check below.
  for (const Format* format : ExecutableFormats()) check(*format, "the executable analysis");
  // The reverse direction finds entries left behind in the table after the last verdict naming
  // them has gone.
  for (const Format& format : Listed) {
    EXPECT_EQ(named.count(format.Id), 1U) << format.Id << " is listed but named by no verdict";
  }
}

TEST(FormatIds, TheDocumentedListIsCurrent) {
  const std::string path = std::string(TARVOLIN_SOURCE_DIR) + "/docs/format-ids.md";
  const std::string expected = FormatIdList();
  // Only the presence of the variable counts, so an empty value also writes. The temporary stream
  // is closed at the end of this statement, which flushes the text before the file is opened again
  // for reading.
  if (std::getenv("TARVOLIN_WRITE_FORMAT_IDS") != nullptr) std::ofstream(path) << expected;
  // A document that cannot be opened yields empty text, so a missing file fails the comparison
  // like an outdated one. After a rewrite, the same comparison confirms that the text reached the
  // file.
  std::ifstream in(path);
  std::stringstream committed;
  committed << in.rdbuf();
  EXPECT_EQ(committed.str(), expected) << "regenerate with TARVOLIN_WRITE_FORMAT_IDS=1";
}

}  // namespace
}  // namespace tarvolin
