// The compiled matcher over the system's database against GIO's own guess
// from data alone, which reads the same database: the type must be the same
// on every buffer. No difference is known, so none is allowed. Then the
// judge against GIO's guess from a name and data, where only the name and
// weak rules speak; where a strong witness speaks the judge departs from it
// on purpose, and those cases are listed.

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "magic/content_sniffer.h"
#include "magic/database_magic.h"
#include "support/fixtures.h"
#include "verdict/judge.h"

namespace tarvolin::magic {
namespace {

// The run's head: what the scan hands the matcher.
constexpr std::size_t HeadLength = 4096;

std::string GioGuess(std::string_view data, const char* name = nullptr) {
  gboolean uncertain = FALSE;
  // A real pointer even for no bytes: GIO tells no data from empty data.
  static const guchar nothing = 0;
  const auto* bytes = data.empty() ? &nothing : reinterpret_cast<const guchar*>(data.data());
  gchar* type = g_content_type_guess(name, bytes, data.size(), &uncertain);
  std::string result(type);
  g_free(type);
  return result;
}

// Counts the buffers and reports the first few that differ.
class Comparison {
 public:
  void Check(std::string_view data, std::string_view what) {
    ++buffers_;
    const std::string_view ours = ContentSniffer::System().Sniff(data);
    const std::string theirs = GioGuess(data);
    if (ours == theirs) return;
    if (++differences_ <= 20) ADD_FAILURE() << what << ": ours " << ours << ", GIO's " << theirs;
  }
  int Buffers() const { return buffers_; }
  int Differences() const { return differences_; }

 private:
  int buffers_ = 0;
  int differences_ = 0;
};

// One buffer for a chain of rules from a top-level rule down to a leaf: each
// value written at the first (or last) offset it may sit at, over a filler.
std::string BufferFor(const DatabaseMagic& magic, const std::vector<std::uint32_t>& path,
                      bool lastOffset, char filler) {
  std::string data;
  for (const std::uint32_t index : path) {
    const MagicRule& rule = magic.Rule(index);
    const std::size_t at =
        rule.Start + (lastOffset && rule.RangeLength > 0 ? rule.RangeLength - 1 : 0);
    if (data.size() < at + rule.ValueLength) data.resize(at + rule.ValueLength, filler);
    const std::string_view value = magic.Value(rule);
    const std::string_view mask = magic.Mask(rule);
    for (std::size_t i = 0; i < value.size(); ++i) {
      const auto keep = static_cast<unsigned char>(mask.empty() ? '\xFF' : mask[i]);
      data[at + i] = static_cast<char>((static_cast<unsigned char>(data[at + i]) & ~keep) |
                                       (static_cast<unsigned char>(value[i]) & keep));
    }
  }
  return data;
}

template <typename Each>
void ForEachPath(const DatabaseMagic& magic, std::uint32_t index, std::vector<std::uint32_t>& path,
                 Each each) {
  path.push_back(index);
  const MagicRule& rule = magic.Rule(index);
  if (rule.Descendants == 0) each(path);
  const std::uint32_t end = index + 1 + rule.Descendants;
  for (std::uint32_t child = index + 1; child < end; child += 1 + magic.Rule(child).Descendants)
    ForEachPath(magic, child, path, each);
  path.pop_back();
}

TEST(GioOracleTest, AgreesOnABufferForEveryRulePathAndItsNearMisses) {
  const DatabaseMagic& magic = ContentSniffer::System().Magic();
  if (magic.Matches().empty()) GTEST_SKIP() << "no shared MIME database on this system";
  Comparison comparison;
  std::vector<std::uint32_t> path;
  for (const MagicMatch& match : magic.Matches()) {
    for (std::uint32_t root = match.FirstRule; root < match.EndRule;
         root += 1 + magic.Rule(root).Descendants) {
      ForEachPath(magic, root, path, [&](const std::vector<std::uint32_t>& rules) {
        for (const bool last : {false, true}) {
          for (const char filler : {'\0', ' ', 'x'}) {
            std::string data = BufferFor(magic, rules, last, filler);
            const std::string what = match.Type + (last ? " (last offsets)" : "");
            comparison.Check(data, what);
            // The buffer cut one byte short, and with its last byte changed.
            if (!data.empty()) {
              comparison.Check(std::string_view(data).substr(0, data.size() - 1),
                               what + " cut short");
              data.back() = static_cast<char>(data.back() ^ 0x20);
              comparison.Check(data, what + " changed");
            }
          }
        }
      });
    }
  }
  EXPECT_EQ(comparison.Differences(), 0) << "of " << comparison.Buffers() << " buffers";
}

TEST(GioOracleTest, AgreesOnTextWithEveryControlCharacterAnywhere) {
  Comparison comparison;
  const std::string text = "Some plain words, then more of them.\n";
  std::string base;
  while (base.size() < 300) base += text;
  comparison.Check("", "no bytes");
  for (int c = 0; c < 0x100; ++c) {
    for (const std::size_t at :
         {std::size_t{0}, std::size_t{60}, std::size_t{127}, std::size_t{128}, std::size_t{250}}) {
      std::string data = base;
      data[at] = static_cast<char>(c);
      comparison.Check(data, "byte " + std::to_string(c) + " at " + std::to_string(at));
      // After a form feed in the first 128 bytes the whole buffer is tested.
      data[5] = '\f';
      comparison.Check(
          data, "byte " + std::to_string(c) + " at " + std::to_string(at) + " after a form feed");
    }
  }
  EXPECT_EQ(comparison.Differences(), 0) << "of " << comparison.Buffers() << " buffers";
}

// The start of a file, as the scan reads it; nothing when it cannot be read.
std::optional<std::string> Head(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::string head(HeadLength, '\0');
  const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
  ::close(fd);
  if (got < 0) return std::nullopt;
  head.resize(static_cast<std::size_t>(got));
  return head;
}

TEST(GioOracleTest, AgreesOnTheHeadsOfThousandsOfTheSystemsFiles) {
  Comparison comparison;
  // Every 37th regular file of /usr and every one of /etc, as the
  // directories list them.
  int seen = 0;
  for (const auto& [root, stride] : {std::pair{"/usr", 37}, std::pair{"/etc", 1}}) {
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, error);
         !error && entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error)) {
      if (!entry->is_regular_file(error) || entry->is_symlink(error)) continue;
      if (++seen % stride != 0) continue;
      if (const auto head = Head(entry->path())) comparison.Check(*head, entry->path().string());
    }
  }
  EXPECT_GE(comparison.Buffers(), 3000);
  EXPECT_EQ(comparison.Differences(), 0) << "of " << comparison.Buffers() << " files";
}

// The judge on a name and a head alone.
verdict::Verdict Judged(std::string_view name, std::string_view head) {
  verdict::Evidence evidence;
  evidence.Name = name;
  evidence.Head = head;
  return verdict::Judge(evidence);
}

// The judge's rules that follow the desktop's readers: the name's globs with
// the magic choosing among them, and the magic or the text test where the
// name claims nothing.
bool FollowsTheDesktop(std::string_view rule) {
  return rule == "name by the database" || rule == "telling text rule" || rule == "text or data";
}

struct NamedCase {
  const char* Name;
  std::string Head;
};

TEST(GioOracleTest, TheJudgeAgreesWhereOnlyTheNameAndWeakRulesSpeak) {
  if (ContentSniffer::System().Magic().Matches().empty())
    GTEST_SKIP() << "no shared MIME database on this system";
  const NamedCase cases[] = {
      // A rule below priority 80 never overrules a name that claims one type.
      {"code.css", "/* a style sheet */\nbody { margin: 0; }\n"},
      {"code.rb", "class A\n  def b; end\nend\n"},
      {"test_case1.rs", "// a test\nfn main() {}\n"},
      {"a.c", "int main(void){return 0;}\n"},
      {"README.md", "## Title\n\nWords.\n"},
      {"app.js", "'use strict';\nconsole.log(1);\n"},
      {"tool.py", "class A:\n    pass\n"},
      // Several globs: the magic chooses among them, or the heaviest stands.
      {"module.mod", "MODULE demo\nEND MODULE\n"},
      {"sheet.m", "% a comment\nx = 1;\n"},
      {"header.h", "#include <stdio.h>\n"},
      // No glob: the magic, or the text test.
      {"run", "#!/bin/sh\necho hi\n"},
      {"page", "<!DOCTYPE html>\n<html></html>\n"},
      {"LICENSE", "Permission is hereby granted, free of charge.\n"},
  };
  for (const NamedCase& c : cases) {
    const verdict::Verdict verdict = Judged(c.Name, c.Head);
    EXPECT_TRUE(FollowsTheDesktop(verdict.Rule)) << c.Name << ": " << verdict.Rule;
    EXPECT_EQ(verdict.Mime, GioGuess(c.Head, c.Name)) << c.Name << ": " << verdict.Rule;
  }
}

// Where a strong witness speaks, or where the name and the bytes cannot
// both be right, the judge says otherwise than GIO, which trusts a single
// glob and never sniffs.
struct Departure {
  const char* Why;
  const char* Name;
  std::string Head;
  const char* Ours;
};

TEST(GioOracleTest, TheJudgeDepartsOnPurposeWhereAStrongWitnessSpeaks) {
  if (ContentSniffer::System().Magic().Matches().empty())
    GTEST_SKIP() << "no shared MIME database on this system";
  using testing::Hex;
  const std::string elf = Hex("7F 45 4C 46 02 01 01 00") + std::string(8, '\0') +
                          Hex("02 00 3E 00 01 00 00 00") + std::string(40, '\0');
  const std::string gzip = Hex("1F 8B 08 00 00 00 00 00 00 03") + std::string(20, '\x55');
  std::string stream;
  while (stream.size() < std::size_t{188} * 4) stream += "\x47" + std::string(187, '\x10');
  const Departure departures[] = {
      {"a program's header decides against its name", "photo.jpg", elf, "application/x-executable"},
      {"a binary signature decides against its name", "notes.txt", gzip, "application/gzip"},
      {"no bytes are no type", "a.c", "", "application/x-zerosize"},
      {"binary data takes no text type", "data.json", Hex("5B 31 5D 00 00 01 02 03 04 05"),
       "application/octet-stream"},
      {"text takes no binary type whose signature it lacks", "cat.png", "#!/bin/sh\necho hi\n",
       "application/x-shellscript"},
      {"a script's line names its kind over the name's kind of text", "notes.txt",
       "#!/bin/sh\necho hi\n", "application/x-shellscript"},
      {"plain words named as a Word document are text", "letter.doc",
       "Plain words in a file named as a Word document.\n", "text/plain"},
      {"an ending of two kinds: TypeScript", "code.ts", "let x: number = 1;\n",
       "application/typescript"},
      {"an ending of two kinds: a transport stream", "clip.ts", stream, "video/mp2t"},
      {"a whole name the database lacks", "Dockerfile", "FROM debian\n", "text/x-dockerfile"},
      {"an ending the database lacks", "main.zig", "const std = @import(\"std\");\n", "text/zig"},
      {"a comment mark names no language", "settings", "% not MATLAB\n", "text/plain"},
      {"a shell's start-up file the database lacks", ".bashrc", "alias ll='ls -l'\n",
       "application/x-shellscript"},
      {"an editor's mode line names the language", "apt",
       "# apt completion                  -*- shell-script -*-\n_apt() { :; }\n",
       "application/x-shellscript"},
      {"a header named .h that holds C++", "gtest.h",
       "#include <vector>\nnamespace testing {\nclass Test {\n public:\n};\n}\n", "text/x-c++hdr"},
      {"an X bitmap, which is C to the database", "cursor",
       "#define cursor_width 8\n#define cursor_height 8\nstatic char cursor_bits[] = {0};\n",
       "image/x-xbitmap"},
      {"a COFF object's structure decides over the glob of a Wavefront model", "lib.obj",
       testing::Place({{0, Hex("64 86 01 00")}, {20, ".text"}}, 80), "application/x-coff"},
      {"an OpenPGP key packet decides among the name's kinds of OpenPGP data", "keys.gpg",
       Hex("98 33 04 6B 3A 1D D7 16 09 2B 06 01 04 01 DA 47 0F 01 01 07 40") +
           std::string(32, '\x11') + Hex("B4 15") + "Ann <ann@example.org>",
       "application/pgp-keys"},
  };
  for (const Departure& d : departures) {
    SCOPED_TRACE(d.Why);
    const verdict::Verdict verdict = Judged(d.Name, d.Head);
    EXPECT_EQ(verdict.Mime, d.Ours) << verdict.Rule;
    EXPECT_FALSE(FollowsTheDesktop(verdict.Rule)) << verdict.Rule;
    EXPECT_NE(verdict.Mime, GioGuess(d.Head, d.Name));
  }
}

TEST(GioOracleTest, TheJudgeAgreesOnThousandsOfTheSystemsNamedFiles) {
  if (ContentSniffer::System().Magic().Matches().empty())
    GTEST_SKIP() << "no shared MIME database on this system";
  int compared = 0;
  int differences = 0;
  int seen = 0;
  for (const auto& [root, stride] : {std::pair{"/usr", 23}, std::pair{"/etc", 1}}) {
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, error);
         !error && entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error)) {
      if (!entry->is_regular_file(error) || entry->is_symlink(error)) continue;
      if (++seen % stride != 0) continue;
      const auto head = Head(entry->path());
      if (!head) continue;
      const std::string name = entry->path().filename().string();
      const verdict::Verdict verdict = Judged(name, *head);
      if (!FollowsTheDesktop(verdict.Rule)) continue;
      ++compared;
      const std::string theirs = GioGuess(*head, name.c_str());
      if (verdict.Mime == theirs) continue;
      if (++differences <= 20)
        ADD_FAILURE() << entry->path() << ": ours " << verdict.Mime << " (" << verdict.Rule
                      << "), GIO's " << theirs;
    }
  }
  EXPECT_GE(compared, 3000);
  EXPECT_EQ(differences, 0) << "of " << compared << " files";
}

}  // namespace
}  // namespace tarvolin::magic
