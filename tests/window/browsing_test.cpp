// Browsing without widgets: patterns, paths, the mount table, the command
// line and directory reading.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/browsing.h"
#include "app/command_line.h"
#include "app/display.h"
#include "app/file_pattern.h"
#include "app/mounts.h"
#include "tests/support/scratch_directory.h"

namespace tarvolin {
namespace {

// Checks the browsing helpers by calling them directly, with no window or Qt object involved.
// Pattern and display rules are tables of named cases run in a loop, while paths, mounts and the
// command line are compared with literal results. The directory tests create real entries in a
// scratch directory of their own and compare what is read back with an expected list in the same
// order. No state passes from one test to another, so they can run in any order or alone.
struct PatternCase {
  const char* Name;
  const char* FileName;
  const char* Pattern;
  bool Matches;
};

TEST(FilePattern, MatchesAsTheFileListDoes) {
  const PatternCase cases[] = {
      {"*.* lists a name without a dot", "README", "*.*", true},
      {"*.* lists a name with a dot", "a.txt", "*.*", true},
      {"*.* leaves hidden files out", ".profile", "*.*", false},
      {"a pattern beginning with a dot lists hidden files", ".profile", ".*", true},
      {"letters match without regard to case", "NOTES.txt", "*.TXT", true},
      {"any of several patterns may match", "x.GIF", "*.txt;*.gif", true},
      {"blanks around the patterns are ignored", "a.txt", " *.gif ; *.txt ", true},
      {"no pattern at all lists every file", "x", " ; ", true},
      {"a star does not cross the end", "a.txt.bak", "*.txt", false},
      {"a name.* pattern matches the bare name", "README", "readme.*", true},
      {"a trailing dot asks for names without one", "Makefile", "*.", true},
      {"a trailing dot refuses names with one", "a.c", "*.", false},
      {"a question mark takes one UTF-8 character", "\xC3\xA9.bin", "?.bin", true},
      {"a question mark takes no more than one", "\xC3\xA9.bin", "??.bin", false},
      {"a question mark needs a character", ".bin", "?.bin", false},
      {"a star backtracks", "aab", "*ab", true},
      {"stars match in turn", "aXbYc", "a*b*c", true},
      {"a byte that is not UTF-8 still matches", "caf\xE9.gif", "caf?.gif", true},
  };
  for (const PatternCase& c : cases) {
    // Puts the case's name into a failure's output; since the check below is an EXPECT, the
    // remaining rows still run.
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MatchesPattern(c.FileName, c.Pattern), c.Matches);
  }
}

TEST(Paths, JoinPutsExactlyOneSeparatorBetween) {
  // The root already ends in a separator, so adding another would give "//a.bin".
  EXPECT_EQ(JoinPath("/", "a.bin"), "/a.bin");
  EXPECT_EQ(JoinPath("/tmp", "a.bin"), "/tmp/a.bin");
  EXPECT_EQ(JoinPath("/media/usb/", "a.bin"), "/media/usb/a.bin");
}

TEST(Paths, ChainRunsFromTheRootDown) {
  EXPECT_EQ(PathChain("/home/ann/src"),
            (std::vector<std::string>{"/", "/home", "/home/ann", "/home/ann/src"}));
  EXPECT_EQ(PathChain("/"), (std::vector<std::string>{"/"}));
  EXPECT_EQ(LastComponent("/home/ann"), "ann");
  // The root has no component after its separator, so it stands for itself instead of giving an
  // empty name.
  EXPECT_EQ(LastComponent("/"), "/");
}

TEST(Mounts, DrivesAreTheRootsAUserWorksIn) {
  const std::vector<Mount> table{{"/", "overlay"},
                                 {"/proc", "proc"},
                                 {"/sys", "sysfs"},
                                 {"/dev/shm", "tmpfs"},
                                 {"/run/user/1000", "tmpfs"},
                                 {"/home", "ext4"},
                                 {"/media/usb stick", "vfat"},
                                 {"/run/media/ann/DISC", "iso9660"},
                                 {"/boot/efi", "vfat"},
                                 {"/home", "ext4"},
                                 {"/proc/sys/fs/binfmt_misc", "binfmt_misc"},
                                 {"/cgroup", "cgroup2"}};
  // The root leads and the rest follow in name order, not table order. The repeated "/home"
  // appears once. "/run/media/ann/DISC" stays while "/run/user/1000" goes, so lying under "/run"
  // is not by itself a reason to leave a mount out.
  EXPECT_EQ(DriveRoots(table),
            (std::vector<std::string>{"/", "/boot/efi", "/home", "/media/usb stick",
                                      "/run/media/ann/DISC"}));
}

TEST(Mounts, TheRootComesFirstEvenWhenTheTableLacksIt) {
  EXPECT_EQ(DriveRoots({}), (std::vector<std::string>{"/"}));
  // This result depends on the machine running the test, so only its first entry can be asserted.
  EXPECT_EQ(MountedRoots().front(), "/");
}

TEST(Mounts, ADirectoryBelongsToTheDeepestRootHoldingIt) {
  const std::vector<std::string> drives{"/", "/home", "/home/ann/usb"};
  // The result is an index into the drives. All three roots hold this path, and the longest, at
  // index 2, wins.
  EXPECT_EQ(DriveOf(drives, "/home/ann/usb/photos"), 2u);
  EXPECT_EQ(DriveOf(drives, "/home/ann"), 1u);
  // "/home" is a prefix of the text but not a parent directory: a match has to end at a separator,
  // so this falls back to the root.
  EXPECT_EQ(DriveOf(drives, "/homework"), 0u);
  EXPECT_EQ(DriveOf(drives, "/"), 0u);
}

TEST(CommandLine, IsTheArgumentsJoinedBySingleBlanks) {
  const char* none[] = {"tarvolin"};
  // The count includes the program's name, which is left out of the text; a count of 1 therefore
  // gives an empty line.
  EXPECT_EQ(CommandLineText(1, none), "");
  const char* one[] = {"tarvolin", "my file.txt"};
  EXPECT_EQ(CommandLineText(2, one), "my file.txt");
  const char* qtOption[] = {"tarvolin", "-style", "fusion"};
  EXPECT_EQ(CommandLineText(3, qtOption), "-style fusion");
  const char* quoted[] = {"tarvolin", "\"a b\"", ""};
  // The empty last argument still gets its separating blank, hence the trailing one. Quotes typed
  // as part of an argument are kept as they are.
  EXPECT_EQ(CommandLineText(3, quoted), "\"a b\" ");
}

TEST(ReadDirectory, ListsFilesAndVisibleSubdirectoriesInNameOrder) {
  testing::ScratchDirectory scratch;
  scratch.Write("b.txt", "b");
  scratch.Write("A.txt", "a");
  scratch.Write(".hidden", "h");
  scratch.Write("caf\xE9", "not UTF-8");
  scratch.MakeDirectory("sub");
  scratch.MakeDirectory(".git");
  // A pipe belongs in neither list, and nothing may try to open it for reading, since that could
  // block without a writer.
  scratch.MakePipe("pipe");
  scratch.MakeLink("link", scratch.Path() + "/b.txt");
  // With its target absent, this link counts as neither file nor directory and is expected in
  // neither list.
  scratch.MakeLink("dangling", scratch.Path() + "/nothing");
  scratch.MakeLink("up", scratch.Path() + "/sub");

  const DirectoryEntries entries = ReadDirectory(scratch.Path());
  // Hidden names are treated differently by kind: the file ".hidden" is listed, the directory
  // ".git" is not. Links are sorted by what they point to, so "link" is here and "up" is among the
  // subdirectories.
  EXPECT_EQ(entries.Files,
            (std::vector<std::string>{".hidden", "A.txt", "b.txt", "caf\xE9", "link"}));
  EXPECT_EQ(entries.Subdirectories, (std::vector<std::string>{"sub", "up"}));
}

TEST(ReadDirectory, SortsAsNameLessDoes) {
  // Names that differ in case only, in length only, or around the letters
  // ("_" lies between the capitals and the small letters).
  const std::vector<std::string> names{"b",  "B", "a_", "A",  "ab",        "aB",
                                       "Ab", "a", "A_", "a[", "\xC9t\xE9", "Z"};
  testing::ScratchDirectory scratch;
  // Needs a file system that distinguishes case; otherwise "b" and "B" would be one file and the
  // listing shorter than the names.
  for (const std::string& name : names) scratch.Write(name, "x");
  std::vector<std::string> expected = names;
  // The expected order comes from NameLess itself, so this test proves agreement with it, not that
  // its order is right.
  std::sort(expected.begin(), expected.end(), NameLess);
  EXPECT_EQ(ReadDirectory(scratch.Path()).Files, expected);
}

// A folder large enough to be sorted in parts while it is read: the parts
// merge into one order, the same as sorting the whole, with no name lost or
// doubled.
TEST(ReadDirectory, AFolderOfManyFilesIsSortedWhole) {
  testing::ScratchDirectory scratch;
  std::vector<std::string> names;
  // 7919 shares no factor with 70000, so the remainders are all different and no two names
  // collide. For example, k = 3 gives "F23757" and k = 5 gives "f39595_x".
  for (int k = 0; k < 70000; ++k) {
    // Cases and lengths mixed, so that the parts interleave.
    std::string name = (k % 3 == 0 ? "F" : "f") + std::to_string((k * 7919) % 70000);
    if (k % 5 == 0) name += "_x";
    names.push_back(name);
    const int file =
        ::open((scratch.Path() + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    // Stops at the first file that cannot be created. Each descriptor is closed before the next is
    // opened, so the count of files does not run into the limit on open ones.
    ASSERT_GE(file, 0);
    ::close(file);
  }
  std::sort(names.begin(), names.end(), NameLess);
  // The null pointer means there is no earlier listing to reuse. The second read below passes this
  // one in, and the comparison there is of pointers, so an equal but newly built listing would
  // fail.
  const auto listing = ReadListing(scratch.Path(), nullptr);
  EXPECT_EQ(listing->Sorted.Files, names);
  // Only the number of unsorted names is checked, as their order is whatever the reading produced.
  EXPECT_EQ(listing->Unsorted.Files.size(), names.size());
  // Read again unchanged, the same listing comes back.
  EXPECT_EQ(ReadListing(scratch.Path(), listing), listing);
}

TEST(ReadDirectory, AMissingDirectoryFailsWithTheSystemsDescription) {
  testing::ScratchDirectory scratch;
  try {
    ReadDirectory(scratch.Path() + "/missing");
    // Reached only if nothing was thrown; without it, a call that quietly returned would pass.
    FAIL() << "no failure";
  } catch (const BrowseFailure& failure) {
    // Compared with the system's own text for the error, because its wording can vary with the
    // platform and locale.
    EXPECT_STREQ(failure.what(), std::strerror(ENOENT));
  }
}

// A null pointer stands for a variable that is not set. Missing tells whether a message is
// expected, not whether a variable is absent.
struct DisplayCase {
  const char* Name;
  const char* Display;
  const char* WaylandDisplay;
  const char* QpaPlatform;
  bool Missing;
};

TEST(MissingDisplayMessage, TellsWhenTheWindowHasNowhereToAppear) {
  const DisplayCase cases[] = {
      {"nothing set at all", nullptr, nullptr, nullptr, true},
      {"empty variables are unset", "", "", "", true},
      {"an X display", ":0", nullptr, nullptr, false},
      {"a Wayland display", nullptr, "wayland-0", nullptr, false},
      {"xcb needs a display", nullptr, nullptr, "xcb", true},
      {"wayland-egl needs a display", nullptr, nullptr, "wayland-egl", true},
      {"options after the platform's name", nullptr, nullptr, "xcb:nomitshm", true},
      {"a list of platforms that all need one", nullptr, nullptr, "wayland;xcb", true},
      {"offscreen needs none", nullptr, nullptr, "offscreen", false},
      {"vnc serves its own display", nullptr, nullptr, "vnc:size=800x600", false},
      {"one platform in the list needs none", nullptr, nullptr, "xcb;offscreen", false},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto message = MissingDisplayMessage(c.Display, c.WaylandDisplay, c.QpaPlatform);
    // Checked before the text, because the block below is skipped when there is no message and
    // would not notice one that should have been there.
    EXPECT_EQ(message.has_value(), c.Missing);
    if (message) {
      EXPECT_EQ(message->find('\n'), std::string::npos) << "one line";
      EXPECT_NE(message->find("xvfb-run"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace tarvolin
