#include "verdict/name_kinds.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "common/ascii_case.h"

namespace tarvolin::verdict {

namespace {

// Whole names of build, container and start-up files, which name no ending.
struct WholeName {
  std::string_view Name;  // lower case
  NamedKind Kind;
};
constexpr NamedKind Dockerfile{"text/x-dockerfile", "Dockerfile"};
constexpr NamedKind Ruby{"application/x-ruby", "Ruby script"};
constexpr NamedKind Groovy{"text/x-groovy", "Groovy source code"};
constexpr NamedKind Makefile{"text/x-makefile", "Makefile"};
constexpr NamedKind M4{"application/x-m4", "M4 macros"};
constexpr NamedKind Shell{"application/x-shellscript", "shell start-up file"};
constexpr NamedKind CShell{"application/x-csh", "C shell start-up file"};
constexpr std::array<WholeName, 41> WholeNames{{
    {"dockerfile", Dockerfile},
    {"containerfile", Dockerfile},
    {"jenkinsfile", Groovy},
    {"vagrantfile", Ruby},
    {"gemfile", Ruby},
    {"rakefile", Ruby},
    {"podfile", Ruby},
    {"brewfile", Ruby},
    {"bsdmakefile", Makefile},
    {"kbuild", Makefile},
    // Autoconf's input: M4 macros around shell code.
    {"configure.ac", M4},
    {"configure.in", M4},
    // The files a shell reads as it starts or ends, in the home folder, in
    // /etc, and as Debian ships their skeletons ("dot.bashrc").
    {".profile", Shell},
    {"profile", Shell},
    {"dot.profile", Shell},
    {".bashrc", Shell},
    {"bash.bashrc", Shell},
    {"dot.bashrc", Shell},
    {".bash_profile", Shell},
    {".bash_login", Shell},
    {".bash_logout", Shell},
    {"bash.bash_logout", Shell},
    {"dot.bash_logout", Shell},
    {".bash_aliases", Shell},
    {".zshrc", Shell},
    {"zshrc", Shell},
    {".zshenv", Shell},
    {"zshenv", Shell},
    {".zprofile", Shell},
    {"zprofile", Shell},
    {".zlogin", Shell},
    {"zlogin", Shell},
    {".zlogout", Shell},
    {"zlogout", Shell},
    {".kshrc", Shell},
    {".mkshrc", Shell},
    {"mkshrc", Shell},
    {".cshrc", CShell},
    {"csh.cshrc", CShell},
    {".tcshrc", CShell},
    {"csh.login", CShell},
}};

// Endings that neither the database nor the knowledge base types (or types
// only as text): configuration files, plain text whatever words libmagic
// finds in them; a gem's manifest, which is Ruby code; Windows NT's
// batch files.
constexpr std::array<EndingKind, 4> OwnEndings{{
    {"conf", {"text/plain", "configuration file"}},
    {"cfg", {"text/plain", "configuration file"}},
    {"gemspec", {"application/x-ruby", "Ruby gem manifest"}},
    {"cmd", {"text/x-msdos-batch", "DOS batch file"}},
}};

// The knowledge base's endings, by ending; of one ending, in its order.
constexpr EndingKind Unsorted[] = {
#include "ending_table.inc"
};

const std::vector<EndingKind>& Endings() {
  static const std::vector<EndingKind> sorted = [] {
    std::vector<EndingKind> table(std::begin(Unsorted), std::end(Unsorted));
    std::stable_sort(table.begin(), table.end(),
                     [](const EndingKind& a, const EndingKind& b) { return a.Ending < b.Ending; });
    return table;
  }();
  return sorted;
}

}  // namespace

const NamedKind* KindOfWholeName(std::string_view name) {
  // Compared without a copy: most names are no whole name of the table.
  for (const WholeName& whole : WholeNames) {
    if (EqualsLowerAscii(name, whole.Name)) return &whole.Kind;
  }
  // "Dockerfile.dev", "app.dockerfile".
  constexpr std::string_view Prefix = "dockerfile.";
  constexpr std::string_view Suffix = ".dockerfile";
  if (name.size() > Prefix.size() &&
      (EqualsLowerAscii(name.substr(0, Prefix.size()), Prefix) ||
       EqualsLowerAscii(name.substr(name.size() - Suffix.size()), Suffix)))
    return &Dockerfile;
  return nullptr;
}

const NamedKind* KindOfOwnEnding(std::string_view ending) {
  for (const EndingKind& own : OwnEndings) {
    if (own.Ending == ending) return &own.Kind;
  }
  return nullptr;
}

std::span<const EndingKind> KindsOfEnding(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {};
  const std::string ending = LowerAscii(name.substr(dot + 1));
  for (const EndingKind& own : OwnEndings) {
    if (own.Ending == ending) return {&own, 1};
  }
  const auto [first, end] = std::equal_range(
      Endings().begin(), Endings().end(), EndingKind{ending, {}},
      [](const EndingKind& a, const EndingKind& b) { return a.Ending < b.Ending; });
  return {first, end};
}

bool HoldsTransportStream(std::string_view head) {
  constexpr std::size_t Packet = 188;
  if (head.size() < 3 * Packet) return false;
  for (std::size_t at = 0; at < head.size(); at += Packet) {
    if (head[at] != '\x47') return false;
  }
  return true;
}

}  // namespace tarvolin::verdict
