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

// Whole names of build and container files, which name no ending.
struct WholeName {
  std::string_view Name;  // lower case
  NamedKind Kind;
};
constexpr NamedKind Dockerfile{"text/x-dockerfile", "Dockerfile"};
constexpr NamedKind Ruby{"application/x-ruby", "Ruby script"};
constexpr NamedKind Groovy{"text/x-groovy", "Groovy source code"};
constexpr NamedKind Makefile{"text/x-makefile", "Makefile"};
constexpr std::array<WholeName, 10> WholeNames{{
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
}};

// Endings of configuration files, which neither the database nor the
// knowledge base types: plain text, whatever words libmagic finds in them.
constexpr std::array<EndingKind, 2> OwnEndings{{
    {"conf", {"text/plain", "configuration file"}},
    {"cfg", {"text/plain", "configuration file"}},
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
  const std::string lower = LowerAscii(name);
  for (const WholeName& whole : WholeNames) {
    if (lower == whole.Name) return &whole.Kind;
  }
  // "Dockerfile.dev", "app.dockerfile".
  if (lower.starts_with("dockerfile.") || lower.ends_with(".dockerfile")) return &Dockerfile;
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
