#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "analysis/analysis_run.h"
#include "tests/support/scratch_directory.h"

namespace tarvolin {
namespace {

namespace fs = std::filesystem;

class PosixFiles : public ::testing::Test {
 protected:
  std::string Make(const std::string& name, const std::string& content) {
    return scratch_.Write(name, content);
  }

  // A whole analysis of Path through the real file layer.
  RecordingView Analyze(const std::string& path) {
    AnalysisState state;
    state.FilePath = path;
    RecordingView view;
    AnalysisRun run{state, view, files_};
    AnalyzeFile(run);
    return view;
  }

  // Count bytes at Offset of the file open in Files.
  std::string Read(std::uint64_t offset, std::size_t count) {
    std::string bytes(count, 'a');
    files_.ReadAt(offset, bytes);
    return bytes;
  }

  const testing::ScratchDirectory scratch_;
  const std::string dir_ = scratch_.Path();
  PosixFileAccess files_;
};

TEST_F(PosixFiles, ReadsByAbsolutePositionAndPadsPastTheEndWithZeros) {
  const std::string path = Make("short", "ABCDEF");
  ASSERT_EQ(files_.Open(path), Opened::File);
  EXPECT_EQ(files_.Head(), "ABCDEF");
  EXPECT_EQ(Read(2, 6), std::string("CDEF\0\0", 6));
  EXPECT_EQ(Read(100, 3), std::string(3, '\0'));
  EXPECT_EQ(Read(~0ULL - 1, 4), std::string(4, '\0'));
  EXPECT_EQ(files_.FileLength(), 6U);
}

TEST_F(PosixFiles, StretchesBeyondTheHeadAreReadFromTheOpenFile) {
  std::string content;
  for (std::size_t i = 0; i < HeadLength + 300; ++i) content += static_cast<char>(i * 7);
  const std::string path = Make("long", content);
  ASSERT_EQ(files_.Open(path), Opened::File);
  EXPECT_EQ(files_.Head(), content.substr(0, HeadLength));
  // The file goes from its name: what follows still comes from the open file.
  fs::remove(path);
  EXPECT_EQ(Read(HeadLength - 50, 100), content.substr(HeadLength - 50, 100));
  EXPECT_EQ(Read(HeadLength + 250, 100), content.substr(HeadLength + 250) + std::string(50, '\0'));
  EXPECT_EQ(files_.FileLength(), content.size());
}

// A file its directory listed reads as any file: what it reads and its
// length are as any file's, and a link or a pipe put in its place is
// refused before anything is read, whoever runs it.
TEST_F(PosixFiles, AFileListedAsRegularReadsAsAnyFile) {
  std::string longer;
  for (std::size_t i = 0; i < HeadLength + 300; ++i) longer += static_cast<char>(i * 7);
  const std::pair<const char*, std::string> files[] = {
      {"empty", ""}, {"short", "ABCDEF"}, {"longer", longer}};
  const int directory = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  struct stat info {};
  ASSERT_EQ(::fstat(directory, &info), 0);
  const auto listed = [&] {
    files_.OpenAsListed({.Directory = directory, .DirectoryDevice = info.st_dev});
  };
  for (const auto& [name, content] : files) {
    SCOPED_TRACE(name);
    const std::string path = Make(name, content);
    listed();
    ASSERT_EQ(files_.Open(path), Opened::File);
    EXPECT_EQ(files_.Head(), content.substr(0, HeadLength));
    EXPECT_EQ(Read(HeadLength - 50, 100),
              (content + std::string(HeadLength + 100, '\0')).substr(HeadLength - 50, 100));
    EXPECT_EQ(files_.FileLength(), content.size());
  }
  fs::create_symlink(dir_ + "/short", dir_ + "/link");
  listed();
  EXPECT_THROW(files_.Open(dir_ + "/link"), AnalysisFailure);
  ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  listed();
  try {
    files_.Open(dir_ + "/fifo");
    ADD_FAILURE() << "a pipe was opened as a listed file";
  } catch (const AnalysisFailure& failure) {
    EXPECT_STREQ(failure.what(), "Not read (no longer the file its directory listed)");
  }
  files_.Close();
  ::close(directory);
}

TEST_F(PosixFiles, TheHeadOutlivesTheRunUntilTheNextOpen) {
  std::string content;
  for (std::size_t i = 0; i < 70000; ++i) content += static_cast<char>(i * 13);
  const std::string path = Make("long", content);
  PosixFileAccess longHead(65536);
  ASSERT_EQ(longHead.Open(path), Opened::File);
  longHead.Close();
  EXPECT_EQ(longHead.Head(), content.substr(0, 65536));
  // A path that names nothing leaves no head of the file before.
  EXPECT_EQ(longHead.Open(dir_ + "/missing"), Opened::Nothing);
  EXPECT_TRUE(longHead.Head().empty());
}

TEST_F(PosixFiles, AFileThatReportsNoLengthIsStillReadForItsContent) {
  // Files under /proc report a length of 0 and make their content on reading.
  ASSERT_EQ(files_.Open("/proc/self/status"), Opened::File);
  EXPECT_EQ(Read(0, 5), "Name:");
  ASSERT_EQ(files_.Open(Make("empty", "")), Opened::File);
  EXPECT_EQ(Read(0, 3), std::string(3, '\0'));
}

// Some files of /proc and /sys hand each byte to one reader only: those are
// among the ones not everyone may read, which are left alone. Others are
// read, whatever length they report.
TEST_F(PosixFiles, APseudoFileNotEveryoneMayReadIsNotRead) {
  struct Case {
    const char* Path;
    const char* Failure;
  };
  const Case cases[] = {
      {"/proc/version", nullptr},
      {"/proc/self/environ", "Not read (proc file that not everyone may read)"},
      {"/proc/kmsg", "Not read (proc file that not everyone may read)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    if (::access(c.Path, F_OK) != 0) continue;
    const RecordingView view = Analyze(c.Path);
    if (c.Failure == nullptr) {
      EXPECT_TRUE(view.Failures.empty());
      EXPECT_EQ(view.DumpRows.size(), 8U);
    } else {
      EXPECT_EQ(view.Failures, std::vector<std::string>{c.Failure});
      EXPECT_TRUE(view.DumpRows.empty());
    }
  }
}

TEST_F(PosixFiles, OnlyAPathThatEndsInANonDirectoryNamesAFile) {
  const std::string file = Make("file", "x");
  fs::create_symlink(file, dir_ + "/link");
  fs::create_symlink(dir_ + "/nowhere", dir_ + "/dangling");
  fs::create_symlink(dir_ + "/loop", dir_ + "/loop");
  fs::create_directory(dir_ + "/sub");
  fs::create_directory(dir_ + "/closed");
  fs::permissions(dir_ + "/closed", fs::perms::none);
  fs::create_directory_symlink(dir_ + "/sub", dir_ + "/sublink");
  EXPECT_EQ(files_.Open(file), Opened::File);
  EXPECT_EQ(files_.Open(dir_ + "/link"), Opened::File);
  const std::pair<const char*, Opened> cases[] = {
      {"/dangling", Opened::Nothing},   {"/loop", Opened::Nothing},
      {"/sub", Opened::Directory},      {"/sublink", Opened::Directory},
      {"/closed", Opened::Directory},   {"/missing", Opened::Nothing},
      {"/file/below", Opened::Nothing},
  };
  for (const auto& [name, opened] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(files_.Open(dir_ + name), opened);
    const RecordingView view = Analyze(dir_ + name);
    EXPECT_EQ(view.HeaderLines, std::vector<std::string>{"File doesn't exist"});
    EXPECT_TRUE(view.Failures.empty());
  }
  fs::permissions(dir_ + "/closed", fs::perms::owner_all);
}

// A path that cannot be looked up is not a missing file: its failure is told
// as the system describes it.
TEST_F(PosixFiles, APathThatIsTooLongIsAFailureNotAMissingFile) {
  const RecordingView view = Analyze(dir_ + "/" + std::string(300, 'n'));
  EXPECT_EQ(view.Failures, std::vector<std::string>{"File name too long"});
  EXPECT_TRUE(view.HeaderLines.empty());
  EXPECT_EQ(view.ExtensionText, "Unknown");
}

// Run in a child process without the privilege to pass a closed directory:
// as root, the child takes the user nobody's identity first.
TEST_F(PosixFiles, ADirectoryThatDeniesSearchIsAFailureNotAMissingFile) {
  fs::create_directory(dir_ + "/locked");
  const std::string path = Make("locked/inside.gif", "GIF89a");
  fs::permissions(dir_ + "/locked", fs::perms::none);
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(channel[0]);
    std::string told;
    constexpr gid_t NobodyGroup = 65534;
    constexpr uid_t Nobody = 65534;
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(NobodyGroup) != 0 || ::setuid(Nobody) != 0)) {
      told = "!";
    } else {
      const RecordingView view = Analyze(path);
      for (const std::string& failure : view.Failures) told += failure + ";";
      told += "|";
      for (const std::string& line : view.HeaderLines) told += line + ";";
    }
    const ssize_t written = ::write(channel[1], told.data(), told.size());
    ::_exit(written == static_cast<ssize_t>(told.size()) ? 0 : 1);
  }
  ::close(channel[1]);
  std::string told;
  char buffer[256];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof(buffer))) > 0;) {
    told.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  fs::permissions(dir_ + "/locked", fs::perms::owner_all);
  if (told == "!") GTEST_SKIP() << "cannot take another user's identity to lose root's access";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(told, "Permission denied;|");
}

// A scan looks the files of one directory up from the directory held open;
// every way a run can end stays what the whole path gives.
TEST_F(PosixFiles, APathLookedUpFromItsHeldDirectoryEndsAsTheWholePathDoes) {
  const std::string file = Make("file.gif", std::string("GIF89a\x02\x00\x03\x00", 10));
  Make("notes.txt", "plain text\r\n");
  fs::create_symlink(file, dir_ + "/link");
  fs::create_symlink(dir_ + "/nowhere", dir_ + "/dangling");
  fs::create_directory(dir_ + "/sub");
  ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  const std::string other = Make("sub/other.txt", "other");
  const std::vector<std::string> paths = {file,
                                          dir_ + "/notes.txt",
                                          dir_ + "/link",
                                          dir_ + "/dangling",
                                          dir_ + "/sub",
                                          dir_ + "/fifo",
                                          dir_ + "/missing",
                                          dir_ + "/file.gif/below",
                                          dir_ + "/" + std::string(300, 'n'),
                                          other,
                                          "/dev/null"};
  std::vector<RecordingView> whole;
  for (const std::string& path : paths) whole.push_back(Analyze(path));

  const int directory = ::open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  files_.LookUpIn(directory, dir_ + "/");
  for (std::size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    const RecordingView held = Analyze(paths[i]);
    EXPECT_EQ(held.HeaderLines, whole[i].HeaderLines);
    EXPECT_EQ(held.DumpRows, whole[i].DumpRows);
    EXPECT_EQ(held.ExtensionText, whole[i].ExtensionText);
    EXPECT_EQ(held.Failures, whole[i].Failures);
  }
  files_.LookUpIn(-1, "");
  ::close(directory);
}

TEST_F(PosixFiles, PipesSocketsAndDevicesFailAtOnceInsteadOfBlocking) {
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socketPath = dir_ + "/socket";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.copy(address.sun_path, sizeof(address.sun_path) - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

  // A terminal: the far side of a new pseudo-terminal.
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const std::string terminalPath = ::ptsname(terminal);

  struct Case {
    std::string Path;
    std::string Failure;
  };
  const Case cases[] = {{fifo, "Not a regular file (named pipe)"},
                        {terminalPath, "Not a regular file (character device)"},
                        {socketPath, "Not a regular file (socket)"},
                        {"/dev/zero", "Not a regular file (character device)"},
                        {"/dev/null", "Not a regular file (character device)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    const auto start = std::chrono::steady_clock::now();
    const RecordingView view = Analyze(c.Path);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(view.Failures, std::vector<std::string>{c.Failure});
    EXPECT_TRUE(view.DumpRows.empty());
    EXPECT_EQ(view.ExtensionText, "Unknown");
  }
  ::close(listener);
  ::close(terminal);
}

TEST_F(PosixFiles, ANameThatIsNotUtf8IsOpenedByItsBytes) {
  const std::string path = Make("caf\xE9\nname.bin", "GIF89a");
  const RecordingView view = Analyze(path);
  EXPECT_TRUE(view.Failures.empty());
  ASSERT_EQ(view.DumpRows.size(), 8U);
  EXPECT_EQ(view.DumpRows[0].substr(4, 17), "47 49 46 38 39 61");
}

TEST_F(PosixFiles, ASparseFileOfSeveralGibibytesIsSampledAtItsStart) {
  const std::string path = Make("sparse", "PK");
  ASSERT_EQ(::truncate(path.c_str(), 6LL << 30), 0);
  ASSERT_EQ(files_.Open(path), Opened::File);
  EXPECT_EQ(files_.FileLength(), 6ULL << 30);
  const RecordingView view = Analyze(path);
  EXPECT_TRUE(view.Failures.empty());
  EXPECT_EQ(view.DumpRows[0].substr(4, 8), "50 4B 00");
}

TEST_F(PosixFiles, AFileTruncatedAfterItsOpenReadsAsZerosBeyondItsHead) {
  const std::string path = Make("shrinking", std::string(HeadLength + 200, 'Z'));
  ASSERT_EQ(files_.Open(path), Opened::File);
  ASSERT_EQ(::truncate(path.c_str(), 0), 0);
  // The head was read at the open and stands; the rest is gone.
  EXPECT_EQ(Read(120, 4), "ZZZZ");
  EXPECT_EQ(Read(HeadLength + 100, 4), std::string(4, '\0'));
  fs::remove(path);
  EXPECT_EQ(files_.Open(path), Opened::Nothing);
}

TEST_F(PosixFiles, ReadingLeavesTheFileAsItWas) {
  const std::string path = Make("kept", "contents");
  ASSERT_EQ(::chmod(path.c_str(), 0400), 0);
  // An access time long past, which any read would otherwise bring up to date.
  const timespec times[2] = {{1'000'000'000, 0}, {0, UTIME_OMIT}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  Analyze(path);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  EXPECT_EQ(before.st_size, after.st_size);
  EXPECT_EQ(after.st_atim.tv_sec, 1'000'000'000);
}

}  // namespace
}  // namespace tarvolin
