/*
 * Runs DescribeExtension over a table of paths and names and compares the description it returns
 * with the expected text. The path supplies the ending, while the separate file name matters only
 * for the one description file that is recognised by its whole name. An empty answer is turned
 * into "Unknown" before the comparison, so the table can spell out a miss.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "identify/extension/describe_extension.h"

namespace tarvolin {
namespace {

// Path and name are given separately because they may disagree: with the path "/a/x.zip" and the
// name "x.arc" the text for zip is expected.
struct Case {
  std::string_view Name;
  std::string_view FilePath;
  std::string_view FileName;       // empty when the path came from a command line
  std::string_view ExtensionText;  // after the call; "Unknown" when nothing matched
};

// The function itself reports a miss with an empty view; this word exists for the comparison and
// the failure output.
constexpr std::string_view Unknown = "Unknown";
constexpr std::string_view Text = "OEM (Dos) or ANSI (Windows) TeXT. Or DisplayWrite";
constexpr std::string_view FileIdDiz = "Small description of a program, 40 columns";

// Group sizes in the case names count the dot, so ".ME" belongs to three characters and ".H" to
// two. Several rows guard against reading the tail of the path blindly: the last four characters
// of "/src.c/c" are ".c/c", which start with a dot but cross a separator and must match nothing.
// FILE_ID.DIZ is described only when it is also passed as the name, since its ending has no row.
const Case Cases[] = {
    {"an upper-case ending matches the lower-case row", "/docs/README.TXT", "README.TXT", Text},
    {"an ending in mixed case matches", "/docs/readme.TxT", "", Text},
    {"a name without an ending stays unknown", "/dos/README", "README", Unknown},
    {"a two-letter ending is found in the three-character group", "/dos/READ.ME", "READ.ME",
     "Textfile"},
    {"a one-letter ending is found in the two-character group", "/inc/STDIO.H", "",
     "Header File, mostly belonging to .C or .CPP file"},
    {"an ending with an exclamation mark is found", "/dos/READ.ME!", "", "Textfile"},
    {"an ending with a digit is found", "/models/SHIP.3DS", "", "3D Studio mesh and scene (3DS)"},
    {"a path that ends in the separator stays unknown", "/dos/", "", Unknown},
    {"a directory with an ending, then the separator, stays unknown", "/notes.txt/", "", Unknown},
    {"only the last of several endings counts", "/tmp/X.TAR.GZ", "X.TAR.GZ", "GZIP File"},
    {"a four-letter extension is never described", "/web/index.html", "index.html", Unknown},
    {"the three-letter form of the same extension is described", "/web/index.htm", "index.htm",
     "HTML-file (WWW-page)"},
    {"jpeg spelt out is not taken for jpg", "/img/photo.jpeg", "", Unknown},
    {"an ending with a tilde is found", "/bak/OLD.B~K", "OLD.B~K", "Backup file"},
    {"the last row of the table is found", "/DISK._DD", "DISK._DD",
     "File made by Norton Disk Doctor"},
    {"a row that names other endings keeps its own text", "/img/x.sep", "x.sep",
     "Tagged Image File Format (TIFF) bitmap image, also .TIF or .CPT"},
    {"a row sharing its text with its neighbours", "/q/x.wb2", "x.wb2",
     "Quattro Pro/Win spreadsheet"},
    {"arc has the capitalised archive text", "/a/x.arc", "x.arc", "Archive Format"},
    {"zip has the lower-case archive text", "/a/x.zip", "x.zip", "Archive format"},
    {"the ending is taken from the path, not the chosen name", "/a/x.zip", "x.arc",
     "Archive format"},
    {"a path that is nothing but an ending is described", ".c", "", "C source"},
    {"a path shorter than any ending stays unknown", "c", "", Unknown},
    {"an empty path and name stay unknown", "", "", Unknown},
    {"the description name chosen in the file list is described", "/dl/FILE_ID.DIZ", "FILE_ID.DIZ",
     FileIdDiz},
    {"the description name in lower case is described", "/dl/file_id.diz", "file_id.diz",
     FileIdDiz},
    {"the description name given on the command line stays unknown", "/dl/FILE_ID.DIZ", "",
     Unknown},
    {"a longer name ending in the description name stays unknown", "/dl/MYFILE_ID.DIZ",
     "MYFILE_ID.DIZ", Unknown},
    {"an ending that matches wins over the bare name", "/dl/file_id.txt", "file_id.diz", Text},
    {"a one-letter name in a directory with an ending stays unknown", "/src.c/c", "c", Unknown},
    {"a tail reaching into a directory named like an ending stays unknown", "/x.gz/z", "z",
     Unknown},
};

TEST(DescribeExtension, DescribesTheEndingOfThePathOrTheBareName) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::string(c.Name));
    const std::string_view described = DescribeExtension(c.FilePath, c.FileName);
    // Path and name are printed on failure because some cases differ only in whether the name is
    // empty.
    EXPECT_EQ(described.empty() ? Unknown : described, c.ExtensionText)
        << "path \"" << c.FilePath << "\", name \"" << c.FileName << "\"";
  }
}

}  // namespace
}  // namespace tarvolin
