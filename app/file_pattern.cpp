#include "app/file_pattern.h"

#include <algorithm>

#include "common/ascii_case.h"

namespace tarvolin {

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Length of the character that starts at Name[At]: one byte, or a UTF-8 lead
// byte and its continuation bytes.
std::size_t CharacterLength(std::string_view name, std::size_t at) {
  std::size_t length = 1;
  if (static_cast<unsigned char>(name[at]) >= 0xC0) {
    while (at + length < name.size() && IsContinuationByte(name[at + length])) ++length;
  }
  return length;
}

// Wildcard match of one pattern, with "*" backtracking to the last star only:
// enough, since a later star can absorb whatever an earlier one could.
bool WildcardMatch(std::string_view name, std::string_view pattern) {
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starPattern = std::string_view::npos;
  std::size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starName = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += CharacterLength(name, n);
    } else if (p < pattern.size() && LowerAscii(pattern[p]) == LowerAscii(name[n])) {
      ++p;
      ++n;
    } else if (starPattern != std::string_view::npos) {
      p = starPattern + 1;
      starName += CharacterLength(name, starName);
      n = starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool MatchesOne(std::string_view name, std::string_view pattern) {
  if (!name.empty() && name.front() == '.' && pattern.front() != '.') return false;
  if (WildcardMatch(name, pattern)) return true;
  if (pattern.size() > 2 && pattern.ends_with(".*")) {
    return WildcardMatch(name, pattern.substr(0, pattern.size() - 2));
  }
  if (pattern.size() > 1 && pattern.ends_with('.') && name.find('.') == std::string_view::npos) {
    return WildcardMatch(name, pattern.substr(0, pattern.size() - 1));
  }
  return false;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  bool anyPattern = false;
  std::size_t start = 0;
  while (start <= pattern.size()) {
    std::size_t end = pattern.find(';', start);
    if (end == std::string_view::npos) end = pattern.size();
    const std::string_view one = Trimmed(pattern.substr(start, end - start));
    if (!one.empty()) {
      anyPattern = true;
      if (MatchesOne(name, one)) return true;
    }
    start = end + 1;
  }
  return !anyPattern && MatchesOne(name, "*.*");
}

std::vector<std::string> FilesMatching(const std::vector<std::string>& names,
                                       std::string_view pattern) {
  std::vector<std::string> matching;
  for (const std::uint32_t row : RowsMatching(names, pattern)) matching.push_back(names[row]);
  return matching;
}

std::vector<std::uint32_t> RowsMatching(const std::vector<std::string>& names,
                                        std::string_view pattern) {
  // The patterns of the text, each trimmed; none at all stands for "*.*".
  std::vector<std::string_view> patterns;
  std::size_t start = 0;
  while (start <= pattern.size()) {
    std::size_t end = pattern.find(';', start);
    if (end == std::string_view::npos) end = pattern.size();
    const std::string_view one = Trimmed(pattern.substr(start, end - start));
    if (!one.empty()) patterns.push_back(one);
    start = end + 1;
  }
  if (patterns.empty()) patterns.emplace_back("*.*");
  // "*.*" and "*" match every name but the hidden ones; a pattern beginning
  // with "." lists those too, so it is asked of them alone.
  const bool anyVisible = std::any_of(patterns.begin(), patterns.end(), [](std::string_view one) {
    return one == "*" || one == "*.*";
  });
  std::vector<std::uint32_t> rows;
  rows.reserve(names.size());
  for (std::size_t row = 0; row < names.size(); ++row) {
    const std::string& name = names[row];
    const bool hidden = !name.empty() && name.front() == '.';
    const bool matches = (anyVisible && !hidden) ||
                         std::any_of(patterns.begin(), patterns.end(),
                                     [&](std::string_view one) { return MatchesOne(name, one); });
    if (matches) rows.push_back(static_cast<std::uint32_t>(row));
  }
  return rows;
}

}  // namespace tarvolin
