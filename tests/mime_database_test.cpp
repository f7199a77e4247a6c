/*
 * Tests a MIME database through its answers about file names and types, and the check built on it
 * that tells whether content misfits a name. Most tests walk a table of cases and ask one const
 * database, filled from text in the database's line formats. The tests on the DataDirectories
 * fixture instead write real files under a scratch directory and load them from there, so that the
 * order of directories, absent files, pipes and threads come into play. Each test builds its own
 * database, so none depends on another having run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "magic/mime_database.h"
#include "magic/name_claims.h"
#include "support/fixtures.h"
#include "tests/support/scratch_directory.h"

namespace tarvolin::magic {
namespace {

using testing::TestName;
using Types = std::vector<std::string>;

// A few lines in the database's own formats, enough for every rule.
MimeDatabase SmallDatabase() {
  MimeDatabase database;
  // The patterns overlap on purpose: src.tar.gz ends in both *.gz and *.tar.gz, *.ts is listed
  // under two types, and *.c and *.C differ only in case, which the cs flag makes count. The
  // *.gone glob goes in here so that the later __NOGLOBS__ line has something to drop.
  database.AddGlobs(
      "# weight:type:pattern[:flags]\n"
      "50:application/gzip:*.gz\n"
      "50:application/x-compressed-tar:*.tar.gz\n"
      "50:text/x-csrc:*.c:cs\n"
      "50:text/x-c++src:*.C:cs\n"
      "50:text/x-c++src:*.cpp\n"
      "50:text/x-python:*.py\n"
      "50:application/json:*.json\n"
      "50:image/jpeg:*.jpg\n"
      "50:image/png:*.png\n"
      "50:application/pdf:*.pdf\n"
      "50:application/x-sharedlib:*.so\n"
      "60:application/x-sharedlib:*.so.[0-9]*\n"
      "50:text/x-makefile:makefile\n"
      "10:text/x-makefile:makefile.*\n"
      "50:video/mp2t:*.ts\n"
      "50:text/vnd.trolltech.linguist:*.ts\n"
      "40:text/x-readme:readme*\n"
      "50:application/x-dropped:*.gone\n");
  // An alias line gives the alias first and then the type it stands for, so application/x-gzip
  // leads to application/gzip.
  database.AddAliases("application/x-gzip application/gzip\ntext/x-c text/x-csrc\n");
  // The subclass stands first and its parent second. JSON reaches text/plain only in three steps,
  // through javascript and ecmascript, which gives the relation tests a chain to follow.
  database.AddSubclasses(
      "application/x-compressed-tar application/gzip\n"
      "text/x-c++src text/x-csrc\n"
      "text/x-csrc text/plain\n"
      "application/json application/javascript\n"
      "application/javascript application/ecmascript\n"
      "application/ecmascript text/plain\n"
      "text/x-python application/x-executable\n");
  // No glob names these three types. image/gif and text/html appear nowhere else in this data, so
  // the database can know them only from this list.
  database.AddTypes("image/gif\ntext/html\napplication/x-executable\n");
  // A more important directory drops a type's globs.
  database.AddGlobs("0:application/x-dropped:__NOGLOBS__\n");
  return database;
}

struct NameCase {
  std::string_view Name;
  std::string_view FileName;
  // The whole list in the order expected, since vectors compare element by element: src.tar.gz
  // must give application/gzip before application/x-compressed-tar. An empty list means that the
  // name claims nothing.
  Types Claims;
};

// Makefile, libc.so.6 and README.md do match patterns in SmallDatabase, but those are not of the
// form "*" plus a fixed ending, so TypesOfEnding must pass over them. The name .gz shows that
// something has to stand before the ending.
const NameCase NameCases[] = {
    {"an ending claims its type", "photo.jpg", {"image/jpeg"}},
    {"an ending matches without regard to case", "PHOTO.JPG", {"image/jpeg"}},
    {"a longer ending claims its type beside the shorter one",
     "src.tar.gz",
     {"application/gzip", "application/x-compressed-tar"}},
    {"a case-sensitive ending wants its case", "main.C", {"text/x-c++src"}},
    {"the other case of it is another type", "main.c", {"text/x-csrc"}},
    {"two types of one ending are both claimed",
     "clip.ts",
     {"video/mp2t", "text/vnd.trolltech.linguist"}},
    {"a whole name claims nothing", "Makefile", {}},
    {"a pattern other than an ending claims nothing", "libc.so.6", {}},
    {"a pattern that leads with a name claims nothing", "README.md", {}},
    {"a name that is only an ending has none", ".gz", {}},
    {"a name without a known ending claims nothing", "notes.xyz", {}},
    {"a name without an ending claims nothing", "copyright", {}},
    {"an ending whose globs were dropped claims nothing", "old.gone", {}},
};

TEST(MimeDatabaseTest, EndingsClaimTheTypesOfTheirGlobs) {
  const MimeDatabase database = SmallDatabase();
  for (const NameCase& c : NameCases) {
    // All cases run inside one test, so the trace is what tells which of them failed.
    SCOPED_TRACE(TestName(std::string(c.Name)));
    EXPECT_EQ(database.TypesOfEnding(c.FileName), c.Claims);
  }
}

struct PatternCase {
  std::string_view FileName;
  Types Claims;
};

// Order is part of the result: README.txt matches read*, readme* and re?dme*. The two of weight 40
// come first, in the order they were added, and read* with weight 10 comes last although it was
// added first.
TEST(MimeDatabaseTest, PatternsClaimANameHeaviestFirstInTheDatabasesOrder) {
  MimeDatabase database;
  // In C++ source "a\\*b" is the pattern a\*b, whose star is a plain character. In *[]x]y the
  // first ] belongs to the set, so the set holds ] and x; [1-9j] mixes a range with a single
  // letter.
  database.AddGlobs(
      "10:text/x-low:read*\n"
      "40:text/x-readme:readme*\n"
      "40:text/x-second:re?dme*\n"
      "60:application/x-sharedlib:*.so.[0-9]*\n"
      "40:application/x-trash:*[0-9].bak\n"
      "50:text/x-star:a\\*b:cs\n"
      "30:text/x-anim:*.anim[1-9j]\n"
      "20:text/x-bracket:*[]x]y\n");
  // The empty lists mark the limits of a match. file1.bakx fails because a pattern must reach the
  // end of the name, a.anim because the set needs a character of its own, ay because a is not in
  // the set, and A*B because of the cs flag.
  const PatternCase cases[] = {
      {"README.txt", {"text/x-readme", "text/x-second", "text/x-low"}},
      {"readm", {"text/x-low"}},
      {"libc.so.6", {"application/x-sharedlib"}},
      {"file1.bak", {"application/x-trash"}},
      {"file.bak", {}},
      {"file1.bakx", {}},
      {"a*b", {"text/x-star"}},
      {"axb", {}},
      {"A*B", {}},
      {"a.anim3", {"text/x-anim"}},
      {"a.anim", {}},
      {"axy", {"text/x-bracket"}},
      {"a]y", {"text/x-bracket"}},
      {"ay", {}},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.FileName);
    MimeDatabase::NameTypes types;
    const std::size_t count = database.TypesOfName(c.FileName, types);
    // TypesOfName fills the caller's buffer and returns how many entries it found, so only that
    // front part is compared.
    EXPECT_EQ(Types(types.begin(), types.begin() + static_cast<std::ptrdiff_t>(count)), c.Claims);
  }
}

// The question has a direction: is Type a kind of Ancestor? Swapping the two can change the
// answer, as the gzip and compressed tar rows show.
struct RelationCase {
  std::string_view Name;
  std::string_view Type;
  std::string_view Ancestor;
  bool KindOf;
};

// text/x-c first resolves to text/x-csrc, whose parent is text/plain. text/html and image/png have
// no subclass line in SmallDatabase, so their links to text/plain and application/octet-stream
// must come from rules built into the database.
const RelationCase RelationCases[] = {
    {"a type is a kind of itself", "image/png", "image/png", true},
    {"an alias is a kind of its type", "application/x-gzip", "application/gzip", true},
    {"types compare without regard to case", "Image/PNG", "image/png", true},
    {"a subclass is a kind of its parent", "application/x-compressed-tar", "application/gzip",
     true},
    {"a parent is not a kind of its subclass", "application/gzip", "application/x-compressed-tar",
     false},
    {"the relation is followed through several steps", "application/json", "text/plain", true},
    {"an alias leads into the relation", "text/x-c", "text/plain", true},
    {"every text type is a kind of plain text", "text/html", "text/plain", true},
    {"every type is a kind of a byte stream", "image/png", "application/octet-stream", true},
    {"plain text is not a kind of an image", "text/plain", "image/png", false},
    {"unrelated images are not kinds of each other", "image/png", "image/jpeg", false},
};

TEST(MimeDatabaseTest, KindsFollowAliasesSubclassesAndTheImplicitParents) {
  const MimeDatabase database = SmallDatabase();
  for (const RelationCase& c : RelationCases) {
    SCOPED_TRACE(TestName(std::string(c.Name)));
    EXPECT_EQ(database.IsKindOf(c.Type, c.Ancestor), c.KindOf);
  }
}

// Each of the four known types occurs in just one of the four inputs of SmallDatabase, so a
// failing line points to the input that Knows has lost.
TEST(MimeDatabaseTest, KnowsTypesFromEveryFile) {
  const MimeDatabase database = SmallDatabase();
  EXPECT_TRUE(database.Knows("image/png"));               // globs2
  EXPECT_TRUE(database.Knows("application/x-gzip"));      // an alias
  EXPECT_TRUE(database.Knows("application/ecmascript"));  // subclasses
  EXPECT_TRUE(database.Knows("image/gif"));               // types
  EXPECT_FALSE(database.Knows("image/x-unheard-of"));
}

// image/png lies outside the loop, so the search for it can end only if the walk notices that it
// goes round. An endless walk would hang this test, not fail it. The second check shows that a
// type within the loop is still found.
TEST(MimeDatabaseTest, ACycleInTheSubclassesEnds) {
  MimeDatabase database;
  database.AddSubclasses("application/x-a application/x-b\napplication/x-b application/x-a\n");
  EXPECT_FALSE(database.IsKindOf("application/x-a", "image/png"));
  EXPECT_TRUE(database.IsKindOf("application/x-a", "application/x-b"));
}

TEST(MimeDatabaseTest, MalformedLinesAreSkipped) {
  MimeDatabase database;
  // The lines have, in turn, a weight that is no number, no pattern, an empty type, a negative
  // weight and nothing at all. Had one with *.png been accepted, a.png would claim a type.
  database.AddGlobs("x:image/png:*.png\n50:image/png\n50::*.png\n-3:image/png:*.png\n\n");
  database.AddAliases("lonely\n a b\nx y z\n");
  EXPECT_TRUE(database.TypesOfEnding("a.png").empty());
  // A type without an alias comes back unchanged. Had "x y z" been read as a pair, the answer
  // would be y.
  EXPECT_EQ(database.Canonical("x"), "x");
}

class DataDirectories : public ::testing::Test {
 protected:
  // Returns the data directory, not the mime directory inside it, because that is what Load and
  // HasFiles take. Writing the same file again replaces its content.
  std::string Write(const std::string& directory, const std::string& file,
                    const std::string& content) {
    // An output stream creates no directories, so the path has to exist first.
    std::filesystem::create_directories(root_ + "/" + directory + "/mime");
    // The stream is a temporary that closes at the end of the statement, so the content is on its
    // way out of the buffer before a test loads the file.
    std::ofstream(root_ + "/" + directory + "/mime/" + file) << content;
    return root_ + "/" + directory;
  }

  // Must stay declared before root_, whose initializer calls Path() on it; members are initialized
  // in the order of their declaration.
  const testing::ScratchDirectory scratch_;
  const std::string root_ = scratch_.Path();
};

// Sets an environment variable for as long as it lives, then puts it back.
class ScopedVariable {
 public:
  // A null value unsets the variable for the lifetime of the object.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change, since the pointer from getenv may not survive a
    // setenv.
    if (const char* old = std::getenv(name)) old_ = old;
    value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // A copy would restore the variable a second time, perhaps after someone else had set it.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers here pass literals.
  const char* name_;
  // Empty when the variable was not set at all, which differs from being set to an empty string:
  // the destructor unsets it in the first case only.
  std::optional<std::string> old_;
};

TEST_F(DataDirectories, TheEnvironmentNamesThemMostImportantFirst) {
  // A fixed HOME makes the fallback directory below predictable on any machine.
  ScopedVariable home("HOME", "/home/u");
  {
    ScopedVariable dataHome("XDG_DATA_HOME", "/home/u/.data");
    // A relative entry is no data directory.
    ScopedVariable dataDirs("XDG_DATA_DIRS", "/opt/share:relative/share::/usr/share");
    // The relative entry and the empty one between the two colons are both left out, and
    // XDG_DATA_HOME comes before the entries of XDG_DATA_DIRS.
    EXPECT_EQ(MimeDatabase::DataDirectories(),
              (std::vector<std::string>{"/home/u/.data", "/opt/share", "/usr/share"}));
  }
  // The block above has put both variables back, and now they are unset. The home directory then
  // comes from HOME, as /home/u/.local/share, and the others are the standard defaults.
  ScopedVariable dataHome("XDG_DATA_HOME", nullptr);
  ScopedVariable dataDirs("XDG_DATA_DIRS", nullptr);
  EXPECT_EQ(MimeDatabase::DataDirectories(),
            (std::vector<std::string>{"/home/u/.local/share", "/usr/local/share", "/usr/share"}));
}

TEST_F(DataDirectories, TheFilesAreFoundWithoutReadingThemAsLoadingFindsThem) {
  const std::string types = Write("types", "types", "image/png\n");
  const std::string globs = Write("globs", "globs2", "50:image/png:*.png\n");
  const std::string aliases = Write("aliases", "aliases", "image/x-png image/png\n");
  const std::string missing = root_ + "/missing";
  const std::vector<std::string> cases[] = {
      {types}, {globs}, {aliases}, {missing}, {missing, aliases, globs}, {}};
  for (const std::vector<std::string>& directories : cases) {
    // HasFiles must agree with a full load for each list, including a missing directory and no
    // directory at all.
    EXPECT_EQ(MimeDatabase::HasFiles(directories), !MimeDatabase::Load(directories).Empty());
  }
  // Aliases alone make no database. This fixed answer is needed too, as the loop would also pass
  // if both functions were wrong in the same way.
  EXPECT_FALSE(MimeDatabase::HasFiles({aliases, missing}));
}

TEST_F(DataDirectories, AMoreImportantDirectoryDropsAndReplacesGlobs) {
  const std::string system =
      Write("system", "globs2", "50:image/x-old:*.pic\n50:image/png:*.png\n");
  const std::string user =
      Write("user", "globs2", "0:image/x-old:__NOGLOBS__\n50:image/x-new:*.pic\n");
  Write("system", "subclasses", "image/x-new image/png\n");
  // The user directory stands first and so wins: its weight 0 line drops the system's *.pic glob
  // for image/x-old, and its own line gives *.pic to image/x-new. The system's *.png glob and
  // subclass line stay in force, and the missing directory is passed over.
  const MimeDatabase database = MimeDatabase::Load({user, system, root_ + "/missing"});
  EXPECT_EQ(database.TypesOfEnding("a.pic"), std::vector<std::string>{"image/x-new"});
  EXPECT_EQ(database.TypesOfEnding("a.png"), std::vector<std::string>{"image/png"});
  EXPECT_TRUE(database.IsKindOf("image/x-new", "image/png"));
}

// Every worker asks the one database for the comments of the types it meets:
// each type's file is read once, whichever thread asks first.
TEST_F(DataDirectories, ATypesCommentIsReadOnceForEveryThread) {
  const std::string directory = Write("comments", "globs2", "50:image/png:*.png\n");
  // A type's own file lies in a directory named after its media type, here mime/image/png.xml.
  std::filesystem::create_directories(directory + "/mime/image");
  // The German comment comes first, so taking the first element would give the wrong text; the one
  // without a language is wanted. The &amp; must come out as a plain &.
  std::ofstream(directory + "/mime/image/png.xml")
      << "<mime-type type=\"image/png\"><comment xml:lang=\"de\">PNG-Bild</comment>"
         "<comment>PNG &amp; image</comment></mime-type>";
  const MimeDatabase database = MimeDatabase::Load({directory});
  // Sized before the threads start, so the references they hold stay valid, and each thread writes
  // only its own element, which needs no lock.
  std::vector<std::string> seen(8);
  {
    // A jthread joins when destroyed, so the end of this block waits for all the writes before
    // seen is compared.
    std::vector<std::jthread> threads;
    for (std::string& comment : seen)
      threads.emplace_back([&database, &comment] { comment = database.Comment("image/png"); });
  }
  EXPECT_EQ(seen, std::vector<std::string>(8, "PNG & image"));
  // With the file gone, the next answer can come only from what the database has kept.
  std::filesystem::remove(directory + "/mime/image/png.xml");
  EXPECT_EQ(database.Comment("image/png"), "PNG & image");
  EXPECT_EQ(database.Comment("image/x-none"), "");
}

TEST_F(DataDirectories, APipeInPlaceOfADatabaseFileIsSkippedWithoutWaiting) {
  // The empty aliases file is written mainly for its side effect: it creates the mime directory
  // that mkfifo needs.
  const std::string directory = Write("pipes", "aliases", "");
  // Opening a pipe for reading normally blocks until a writer comes, and none ever does here. The
  // assertion matters because without the pipe the test would pass without trying anything.
  ASSERT_EQ(::mkfifo((directory + "/mime/globs2").c_str(), 0600), 0);
  const MimeDatabase database = MimeDatabase::Load({directory});
  EXPECT_TRUE(database.TypesOfEnding("a.png").empty());
}

struct MisfitCase {
  std::string_view Name;
  std::string_view ContentType;
  std::string_view FileName;
  bool Misfits;
};

// A misfit needs known content and a known claim with no relation between them; in doubt the
// answer is false. a.py claims text/x-python, whose parent in SmallDatabase is
// application/x-executable, so a program fits it. a.ts claims two types, and fitting one is
// enough. HTML passes under a.json, as both are kinds of text/plain, but not under a.jpg.
const MisfitCase MisfitCases[] = {
    {"content of the claimed type fits", "image/png", "a.png", false},
    {"content of a kind of the claimed type fits", "application/x-compressed-tar", "a.gz", false},
    {"content of which the claimed type is a kind fits", "application/gzip", "a.tar.gz", false},
    {"an alias of the claimed type fits", "application/x-gzip", "a.gz", false},
    {"libmagic's name of a type fits the database's", "text/x-script.python", "a.py", false},
    {"text of one kind fits a name claiming another", "text/html", "a.json", false},
    {"plain text of no known kind never misfits", "text/plain", "a.jpg", false},
    {"a program fits a script's name, scripts being programs", "application/x-executable", "a.py",
     false},
    {"content fitting one of two claims fits", "video/mp2t", "a.ts", false},
    {"a name that claims nothing never misfits", "image/png", "copyright", false},
    {"unknown data never misfits", "application/octet-stream", "a.png", false},
    {"no bytes at all never misfit", "application/x-empty", "a.py", false},
    {"a type the database does not know never misfits", "image/x-unheard-of", "a.png", false},
    {"an image under another image's name misfits", "image/png", "a.pdf", true},
    {"a page under an image's name misfits", "text/html", "a.jpg", true},
    {"an image under a text name misfits", "image/png", "a.json", true},
    {"a compressed archive under an image's name misfits", "application/gzip", "a.png", true},
};

TEST(NameClaimsTest, ContentMisfitsANameWhenUnrelatedToAllItClaims) {
  const MimeDatabase database = SmallDatabase();
  for (const MisfitCase& c : MisfitCases) {
    SCOPED_TRACE(TestName(std::string(c.Name)));
    EXPECT_EQ(ContentMisfitsName(database, c.ContentType, c.FileName), c.Misfits);
  }
}

}  // namespace
}  // namespace tarvolin::magic
