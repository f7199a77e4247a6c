// tarvolin-cli run as a program, with its standard descriptors set up the
// ways a shell or a careless caller leaves them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/sanitizers.h"
#include "tests/support/scratch_directory.h"

namespace {

struct Finished {
  int Status = -1;  // the exit status, or -1 when a signal ended the program
  std::string Out;
  std::string Err;
};

[[noreturn]] void Exec(const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(TARVOLIN_CLI)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(TARVOLIN_CLI, argv.data());
  ::_exit(127);
}

// Reads both descriptors to their ends, whichever has something first.
void Drain(int out, int err, Finished& finished) {
  pollfd watched[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  std::string* texts[2] = {&finished.Out, &finished.Err};
  int open = 2;
  while (open > 0 && ::poll(watched, 2, -1) > 0) {
    for (int k = 0; k < 2; ++k) {
      if (watched[k].fd < 0 || watched[k].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(watched[k].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[k]->append(buffer, static_cast<std::size_t>(got));
      } else {
        watched[k].fd = -1;
        --open;
      }
    }
  }
}

int Reap(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program with standard input on /dev/null and its output and
// errors captured; Prepare runs in the child just before the program starts,
// to set its descriptors up otherwise.
Finished RunCli(const std::vector<std::string>& arguments,
                const std::function<void()>& prepare = {}) {
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(::open("/dev/null", O_RDONLY), 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    if (prepare) prepare();
    Exec(arguments);
  }
  ::close(out[1]);
  ::close(err[1]);
  Finished finished;
  Drain(out[0], err[0], finished);
  ::close(out[0]);
  ::close(err[0]);
  finished.Status = Reap(child);
  return finished;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class CliProcess : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& content) {
    return scratch_.Write(name, content);
  }

  // A directory of Count small text files, named p0.txt onwards.
  std::vector<std::string> Files(int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
      paths.push_back(Write("p" + std::to_string(i) + ".txt", "text " + std::to_string(i) + "\n"));
    return paths;
  }

  const tarvolin::testing::ScratchDirectory scratch_;
  const std::string root_ = scratch_.Path();
};

// Where the output cannot go, the run says so once (unless the reader just
// left) and fails, whatever it was printing.
TEST_F(CliProcess, AFailedWriteFailsTheRun) {
  Files(300);
  struct Output {
    const char* Name;
    std::function<void()> Prepare;
    const char* Told;  // on standard error; empty when nothing is told
  };
  const Output outputs[] = {
      {"a full device", [] { ::dup2(::open("/dev/full", O_WRONLY), 1); },
       "tarvolin-cli: cannot write the output: No space left on device\n"},
      {"a closed standard output", [] { ::close(1); },
       "tarvolin-cli: cannot write the output: Bad file descriptor\n"},
      {"a pipe nobody reads, with SIGPIPE ignored",
       [] {
         int ends[2];
         if (::pipe(ends) != 0) ::_exit(126);
         ::close(ends[0]);
         ::dup2(ends[1], 1);
         ::signal(SIGPIPE, SIG_IGN);
       },
       ""},
  };
  const std::vector<std::vector<std::string>> commands = {{"--json", root_ + "/p1.txt"},
                                                          {"-r", root_},
                                                          {"-j1", "-r", root_},
                                                          {"--help"},
                                                          {"--version"}};
  for (const Output& output : outputs) {
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(output.Name) + ", " + command.front());
      const Finished finished = RunCli(command, output.Prepare);
      EXPECT_EQ(finished.Status, 1);
      EXPECT_EQ(finished.Err, output.Told);
    }
  }
}

TEST_F(CliProcess, NothingToWriteIsNoFailure) {
  const std::string text = Write("notes.txt", "plain text\n");
  const Finished finished = RunCli({"--mismatch", text}, [] { ::close(1); });
  EXPECT_EQ(finished.Status, 0);
  EXPECT_EQ(finished.Err, "");
}

// A list that cannot be read is told by its name and fails the run; the
// paths named before it are still analysed.
TEST_F(CliProcess, AListThatCannotBeReadFailsTheRun) {
  const std::string text = Write("notes.txt", "plain text\n");
  const std::string directory = root_;
  struct Case {
    const char* Name;
    std::string List;
    std::function<void()> Prepare;
    std::string Told;
  };
  const Case cases[] = {
      {"a directory as the list",
       directory,
       {},
       "tarvolin-cli: cannot read " + directory + ": Is a directory\n"},
      {"standard input a directory", "-",
       [directory] { ::dup2(::open(directory.c_str(), O_RDONLY), 0); },
       "tarvolin-cli: cannot read standard input: Is a directory\n"},
      {"standard input closed", "-", [] { ::close(0); },
       "tarvolin-cli: cannot read standard input: Bad file descriptor\n"},
      {"a list that is not there",
       root_ + "/absent",
       {},
       "tarvolin-cli: cannot read " + root_ + "/absent: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Finished finished = RunCli({text, "-f", c.List}, c.Prepare);
    EXPECT_EQ(finished.Status, 1);
    EXPECT_EQ(finished.Err, c.Told);
    EXPECT_EQ(finished.Out, text +
                                ": Could be Unix text; (e.g. txt, asc, doc) | OEM (Dos) or ANSI "
                                "(Windows) TeXT. Or DisplayWrite | text/plain\n");
  }
}

// With standard input closed, a file opened by a worker would take
// descriptor 0 and be read as the list; only named paths may be analysed.
TEST_F(CliProcess, AClosedStandardInputNeverBecomesAWorkersFile) {
  const std::vector<std::string> named = Files(640);
  // Each named file holds paths that nobody named.
  for (const std::string& path : named) std::ofstream(path) << root_ << "/unnamed\n";
  std::vector<std::string> arguments{"-j16"};
  arguments.insert(arguments.end(), named.begin(), named.end());
  arguments.insert(arguments.end(), {"-f", "-"});
  for (int round = 0; round < 5; ++round) {
    const Finished finished = RunCli(arguments, [] { ::close(0); });
    EXPECT_EQ(finished.Status, 1);
    EXPECT_EQ(Count(finished.Out, "unnamed"), 0u);
    EXPECT_EQ(Count(finished.Out, "\n"), named.size());
    EXPECT_EQ(finished.Err, "tarvolin-cli: cannot read standard input: Bad file descriptor\n");
  }
}

// Failures are told on standard error by path even when their records are
// filtered out.
TEST_F(CliProcess, MismatchStillTellsEveryFailure) {
  const std::string missing = root_ + "/missing\\x0a.txt";
  const std::string pipe = root_ + "/pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string disguised = Write("holiday.jpg", std::string("PK\x03\x04\x14\x00", 6));
  const Finished finished = RunCli({"--mismatch", missing, pipe, disguised});
  EXPECT_EQ(finished.Status, 1);
  EXPECT_EQ(finished.Err, "tarvolin-cli: " + root_ + "/missing\\\\x0a.txt: File doesn't exist\n" +
                              "tarvolin-cli: " + pipe + ": Not a regular file (named pipe)\n");
  EXPECT_EQ(Count(finished.Out, "\n"), 1u);
  EXPECT_EQ(finished.Out.rfind(disguised + ": ZIP archive", 0), 0u);
}

// A bad entry of a newline-separated list is told and skipped, and the
// entries around it are analysed; one far beyond the system's limit on a
// path is not held whole.
TEST_F(CliProcess, ABadListEntryIsToldAndSkipped) {
  const std::string text = Write("notes.txt", "plain text\n");
  const std::string list = Write(
      "list", text + std::string("\0junk\n", 6) + std::string(5000, 'x') + "\n" + text + "\n");
  const Finished finished = RunCli({"-f", list});
  EXPECT_EQ(finished.Status, 1);
  EXPECT_EQ(finished.Err, "tarvolin-cli: " + list + ": skipped a path holding a NUL byte: " + text +
                              "\\x00junk\n" + "tarvolin-cli: " + list +
                              ": skipped a path longer than 4095 bytes\n");
  EXPECT_EQ(Count(finished.Out, text + ": "), 1u);
}

TEST_F(CliProcess, AJobCountIsADecimalNumber) {
  const std::string text = Write("notes.txt", "plain text\n");
  for (const char* jobs : {"0x10", " 8", "8 ", "+8", "0", "1025", ""}) {
    SCOPED_TRACE(jobs);
    EXPECT_EQ(RunCli({"-j", jobs, text}).Status, 2);
  }
  for (const char* jobs : {"8", "010", "08", "0001024", "1"}) {
    SCOPED_TRACE(jobs);
    EXPECT_EQ(RunCli({"-j", jobs, text}).Status, 0);
  }
  EXPECT_EQ(RunCli({"-j", "01025", text}).Status, 2);
}

// A thread's stack is as large as the limit on the stack, so a limit beyond
// what memory could ever give makes the system refuse every worker (where it
// promises memory only with cover for it, as Linux does by default). The
// scan then runs on the main thread; it once ended in an abort.
TEST_F(CliProcess, AScanGoesOnWhenTheSystemRefusesItsWorkers) {
  if (tarvolin::UnderThreadSanitizer) GTEST_SKIP() << "ThreadSanitizer needs threads of its own";
  Files(300);
  const Finished alone = RunCli({"-j1", "-r", root_});
  ASSERT_EQ(alone.Status, 0);
  const Finished refused = RunCli({"-j8", "-r", root_}, [] {
    ::setenv("LD_PRELOAD", REFUSE_THREADS, 1);
    // The preloaded library comes before the address sanitizer's runtime.
    const char* options = std::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS",
             (std::string("verify_asan_link_order=0:") + (options ? options : "")).c_str(), 1);
  });
  EXPECT_EQ(refused.Status, 0) << refused.Err;
  EXPECT_EQ(refused.Out, alone.Out);
  EXPECT_EQ(refused.Err, "");
}

// A fatal signal in the middle of a scan ends its output at a record
// boundary: a JSON Lines reader then never meets half a record. The signal
// comes once the first records have arrived, while the program is writing.
TEST_F(CliProcess, AFatalSignalEndsTheOutputAtARecordBoundary) {
  Files(3000);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(::open("/dev/null", O_RDONLY), 0);
      ::dup2(out[1], 1);
      Exec({"-j4", "-r", "--json", root_});
    }
    ::close(out[1]);
    std::string shown;
    char buffer[4096];
    bool sent = false;
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) {
      shown.append(buffer, static_cast<std::size_t>(got));
      if (!sent && shown.size() > 20000) {
        ::kill(child, signal);
        sent = true;
      }
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(sent);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), '\n');
    for (std::size_t start = 0; start < shown.size();) {
      const std::size_t end = shown.find('\n', start);
      ASSERT_NE(end, std::string::npos);
      const std::string_view record = std::string_view(shown).substr(start, end - start);
      // The stream's first object tells what made it; the records follow.
      const std::string_view key = start == 0 ? "{\"provenance\": " : "{\"path\": ";
      EXPECT_TRUE(record.starts_with(key) && record.ends_with('}')) << record;
      start = end + 1;
    }
  }
}

// Runs the program under a limit of Mebibytes on its address space.
Finished RunLimited(const std::vector<std::string>& arguments, rlim_t mebibytes) {
  return RunCli(arguments, [mebibytes] {
    const rlimit limit{mebibytes << 20, mebibytes << 20};
    ::setrlimit(RLIMIT_AS, &limit);
  });
}

// A limit on the address space is no reason to abort: with room for what
// the scan uses it scans everything, and with less it tells what failed,
// its output ending with a whole record. The limits are counted from the
// least the program starts in, which its libraries set.
TEST_F(CliProcess, AnAddressSpaceLimitNeverAbortsTheScan) {
  if (tarvolin::UnderAddressSanitizer || tarvolin::UnderThreadSanitizer)
    GTEST_SKIP() << "the sanitizers reserve terabytes of address space";
  rlim_t start = 8;
  while (start < 1024 && RunLimited({"--version"}, start).Status != 0) start += 8;
  Files(1500);
  const Finished unlimited = RunCli({"-j15", "-r", "--json", root_});
  ASSERT_EQ(unlimited.Status, 0);
  // The records, after the stream's first object, whose start time may differ.
  const auto records = [](const std::string& out) {
    const std::size_t first = out.find('\n');
    return first == std::string::npos ? std::string() : out.substr(first + 1);
  };
  struct Case {
    rlim_t MebibytesMore;
    bool Whole;  // room enough for every record
  };
  for (const Case c : {Case{64, true}, Case{4, false}, Case{8, false}, Case{16, false}}) {
    SCOPED_TRACE(c.MebibytesMore);
    const Finished limited = RunLimited({"-j15", "-r", "--json", root_}, start + c.MebibytesMore);
    if (c.Whole) {
      EXPECT_EQ(limited.Status, 0) << limited.Err;
      EXPECT_EQ(records(limited.Out), records(unlimited.Out));
    } else {
      EXPECT_TRUE(limited.Status == 0 || (limited.Status == 1 && !limited.Err.empty()))
          << limited.Status << limited.Err;
      // Memory refused is told in the system's words, not by the name of
      // the exception that carried it.
      EXPECT_EQ(limited.Err.find("bad_alloc"), std::string::npos) << limited.Err;
      EXPECT_TRUE(limited.Out.empty() || limited.Out.back() == '\n');
      const std::string shown = records(limited.Out);
      EXPECT_EQ(records(unlimited.Out).compare(0, shown.size(), shown), 0);
    }
  }
}

// Runs the program with standard output and error on one terminal, as in an
// interactive shell, and the list on standard input coming in batches, the
// first one a little over a second before the others, so that the scan lasts
// long enough to show its progress. Prepare runs in the child, as for RunCli.
struct OnTerminal {
  int Status = -1;
  std::string Shown;
};
OnTerminal RunOnTerminal(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& batches,
                         const std::function<void()>& prepare = {}) {
  OnTerminal finished;
  int list[2];
  if (::pipe2(list, O_CLOEXEC) != 0) return finished;
  termios raw{};
  ::cfmakeraw(&raw);
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, &raw, nullptr);
  if (child < 0) return finished;
  if (child == 0) {
    ::dup2(list[0], 0);
    if (prepare) prepare();
    Exec(arguments);
  }
  ::close(list[0]);
  std::thread reader([&] {
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(terminal, buffer, sizeof buffer)) > 0)
      finished.Shown.append(buffer, static_cast<std::size_t>(got));
  });
  for (std::size_t k = 0; k < batches.size(); ++k) {
    if (::write(list[1], batches[k].data(), batches[k].size()) < 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(k == 0 ? 1100 : 300));
  }
  ::close(list[1]);
  finished.Status = Reap(child);
  reader.join();
  ::close(terminal);
  return finished;
}

// What follows each drawn progress line (its end: the time elapsed, and
// left when known) is the erasing of it, or nothing.
void ExpectEveryProgressLineErased(const std::string& shown) {
  ASSERT_GT(Count(shown, " files/s"), 0u) << "no progress was shown";
  static const std::regex End(" elapsed(, about [0-9:]+ left)?");
  for (auto end = std::sregex_iterator(shown.begin(), shown.end(), End);
       end != std::sregex_iterator(); ++end) {
    const std::size_t at = static_cast<std::size_t>(end->position() + end->length());
    const std::string after = shown.substr(at, 4);
    EXPECT_TRUE(after.empty() || after == "\r\033[K") << shown.substr(at, 80);
  }
}

std::string Lines(const std::vector<std::string>& paths) {
  std::string lines;
  for (const std::string& path : paths) lines += path + "\n";
  return lines;
}

TEST_F(CliProcess, RecordsNeverStartOnTheProgressLine) {
  const std::string batch = Lines(Files(64));
  const OnTerminal finished = RunOnTerminal({"-j1", "-f", "-"}, {batch, batch, batch, batch});
  EXPECT_EQ(finished.Status, 0);
  ExpectEveryProgressLineErased(finished.Shown);
  EXPECT_EQ(Count(finished.Shown, ".txt: "), 4u * 64u);
}

// The output fails while the progress line is shown on standard error.
TEST_F(CliProcess, AWriteFailureIsNotToldOnTheProgressLine) {
  const std::string quiet = Lines(Files(64));
  std::vector<std::string> disguised;
  for (int i = 0; i < 64; ++i)
    disguised.push_back(Write("z" + std::to_string(i) + ".jpg", std::string("PK\x03\x04\x14", 5)));
  const OnTerminal finished =
      RunOnTerminal({"-j1", "--long", "--mismatch", "-f", "-"}, {quiet, quiet, Lines(disguised)},
                    [] { ::dup2(::open("/dev/full", O_WRONLY), 1); });
  EXPECT_EQ(finished.Status, 1);
  ExpectEveryProgressLineErased(finished.Shown);
  EXPECT_EQ(
      Count(finished.Shown, "tarvolin-cli: cannot write the output: No space left on device\n"),
      1u);
}

}  // namespace
