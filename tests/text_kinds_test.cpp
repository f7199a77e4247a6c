// Kinds of text the judge tells on the system's database: by names the
// database lacks, and by what the text itself holds.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "magic/mime_database.h"
#include "verdict/judge.h"

namespace tarvolin::verdict {
namespace {

bool HasDatabase() { return !magic::MimeDatabase::System().TypesOfEnding("a.png").empty(); }

struct TextCase {
  std::string_view Why;
  std::string_view FileName;
  std::string Head;
  std::string_view Mime;
};

void ExpectTypes(const TextCase& c) {
  Evidence evidence;
  evidence.Name = c.FileName;
  evidence.Head = c.Head;
  const Verdict verdict = Judge(evidence);
  EXPECT_EQ(verdict.Mime, c.Mime) << c.Why << " (" << verdict.Rule << ")";
  EXPECT_FALSE(verdict.Mismatch) << c.Why << " (" << verdict.Rule << ")";
  EXPECT_FALSE(verdict.Description.empty()) << c.Why << " (" << verdict.Rule << ")";
}

TEST(TextKinds, NamesTheDatabaseLacks) {
  if (!HasDatabase()) GTEST_SKIP() << "no shared MIME database on this system";
  const std::string startup =
      "# ~/.bashrc: executed by bash(1) for non-login shells.\n"
      "[ -z \"$PS1\" ] && return\nHISTCONTROL=ignoreboth\n";
  const TextCase cases[] = {
      {"a shell's start-up file in the home folder", ".bashrc", startup,
       "application/x-shellscript"},
      {"the system's one, and Debian's skeleton of it", "bash.bashrc", startup,
       "application/x-shellscript"},
      {"/etc/profile", "profile", "if [ \"$(id -u)\" -eq 0 ]; then\n  PATH=/sbin\nfi\n",
       "application/x-shellscript"},
      {"zsh's", ".zshrc", "autoload -Uz compinit\ncompinit\n", "application/x-shellscript"},
      {"the C shell's", ".cshrc", "set path = (/bin /usr/bin)\n", "application/x-csh"},
      {"a gem's specification is Ruby", "net-ftp-0.1.3.gemspec",
       "Gem::Specification.new do |s|\n  s.name = \"net-ftp\"\nend\n", "application/x-ruby"},
      {"a batch file of Windows NT", "corepack.cmd", "@ECHO off\r\nGOTO start\r\n",
       "text/x-msdos-batch"},
      {"Autoconf's input", "configure.ac", "AC_INIT([hello], [1.0])\nAC_OUTPUT\n",
       "application/x-m4"},
      // The knowledge base spells R with a capital; names are typed in
      // small letters.
      {"an R script", "plot.R", "x <- c(1, 2, 3)\nplot(x)\n", "text/x-R"},
  };
  for (const TextCase& c : cases) ExpectTypes(c);
}

TEST(TextKinds, AWholeNameOfTextGivesBinaryDataNoType) {
  if (!HasDatabase()) GTEST_SKIP() << "no shared MIME database on this system";
  Evidence evidence;
  evidence.Name = "profile";
  const std::string data("\x01\x02\0\0\x03\0\0\0\x04\0\xFF\xFE", 12);
  evidence.Head = data;
  EXPECT_EQ(Judge(evidence).Mime, "application/octet-stream");
}

}  // namespace
}  // namespace tarvolin::verdict
