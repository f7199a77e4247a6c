#include "magic/mime_database.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "common/ascii_case.h"
#include "magic/database_file.h"

namespace tarvolin::magic {

namespace {

// Calls Each with every line that is neither empty nor a comment.
template <typename Function>
void ForEachLine(std::string_view text, Function each) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() != '#') each(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// "first second": the two words of an aliases or subclasses line.
bool SplitPair(std::string_view line, std::string_view& first, std::string_view& second) {
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos || space == 0 || space + 1 == line.size()) return false;
  first = line.substr(0, space);
  second = line.substr(space + 1);
  return second.find(' ') == std::string_view::npos;
}

}  // namespace

std::vector<std::string> MimeDatabase::DataDirectories() {
  std::vector<std::string> directories;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (dataHome != nullptr && *dataHome == '/') {
    directories.emplace_back(dataHome);
  } else if (home != nullptr && *home == '/') {
    directories.push_back(std::string(home) + "/.local/share");
  }
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::string_view list = dataDirs != nullptr && *dataDirs != '\0'
                              ? std::string_view(dataDirs)
                              : std::string_view("/usr/local/share:/usr/share");
  while (true) {
    const std::size_t colon = list.find(':');
    const std::string_view directory = list.substr(0, colon);
    // Relative entries are not data directories; they would depend on where
    // the program happens to be started.
    if (!directory.empty() && directory.front() == '/') directories.emplace_back(directory);
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return directories;
}

MimeDatabase MimeDatabase::Load(const std::vector<std::string>& dataDirectories) {
  MimeDatabase database;
  for (auto directory = dataDirectories.rbegin(); directory != dataDirectories.rend();
       ++directory) {
    const std::string mime = *directory + "/mime/";
    if (auto text = ReadDatabaseFile(mime + "globs2")) database.AddGlobs(*text);
    if (auto text = ReadDatabaseFile(mime + "aliases")) database.AddAliases(*text);
    if (auto text = ReadDatabaseFile(mime + "subclasses")) database.AddSubclasses(*text);
    if (auto text = ReadDatabaseFile(mime + "types")) database.AddTypes(*text);
  }
  return database;
}

void MimeDatabase::AddGlobs(std::string_view globs2) {
  // weight:type:pattern[:flags], flags separated by commas ("cs": the
  // pattern's case matters). The weight ranks globs against each other; here
  // every ending glob a name matches counts, so it is checked but not kept.
  ForEachLine(globs2, [&](std::string_view line) {
    const std::size_t first = line.find(':');
    if (first == std::string_view::npos) return;
    const std::size_t second = line.find(':', first + 1);
    if (second == std::string_view::npos) return;
    const std::string weightText(line.substr(0, first));
    char* end = nullptr;
    const long weight = std::strtol(weightText.c_str(), &end, 10);
    if (end == weightText.c_str() || *end != '\0' || weight < 0 || weight > 100) return;
    const std::string_view type = line.substr(first + 1, second - first - 1);
    std::string_view pattern = line.substr(second + 1);
    std::string_view flags;
    if (const std::size_t colon = pattern.find(':'); colon != std::string_view::npos) {
      flags = pattern.substr(colon + 1);
      pattern = pattern.substr(0, colon);
    }
    if (type.empty() || pattern.empty()) return;
    types_.emplace(type);
    if (pattern == "__NOGLOBS__") {
      std::erase_if(globs_, [&](const EndingGlob& glob) { return glob.Type == type; });
      return;
    }
    const bool ending = pattern.size() > 2 && pattern.starts_with("*.") &&
                        pattern.find_first_of("*?[", 1) == std::string_view::npos;
    if (!ending) return;
    bool caseSensitive = false;
    while (!flags.empty()) {
      const std::size_t comma = flags.find(',');
      if (flags.substr(0, comma) == "cs") caseSensitive = true;
      if (comma == std::string_view::npos) break;
      flags.remove_prefix(comma + 1);
    }
    const std::string_view text = pattern.substr(1);
    globs_.push_back(
        {std::string(type), caseSensitive ? std::string(text) : LowerAscii(text), caseSensitive});
  });
}

void MimeDatabase::AddAliases(std::string_view aliases) {
  ForEachLine(aliases, [&](std::string_view line) {
    std::string_view alias;
    std::string_view type;
    if (!SplitPair(line, alias, type)) return;
    // A more important directory's entry, read later, replaces an earlier one.
    aliases_.insert_or_assign(std::string(alias), std::string(type));
    types_.emplace(type);
  });
}

void MimeDatabase::AddSubclasses(std::string_view subclasses) {
  ForEachLine(subclasses, [&](std::string_view line) {
    std::string_view type;
    std::string_view parent;
    if (!SplitPair(line, type, parent)) return;
    std::vector<std::string>& parents = parents_[std::string(type)];
    if (std::find(parents.begin(), parents.end(), parent) == parents.end())
      parents.emplace_back(parent);
    types_.emplace(type);
    types_.emplace(parent);
  });
}

void MimeDatabase::AddTypes(std::string_view types) {
  ForEachLine(types, [&](std::string_view line) {
    if (line.find(' ') == std::string_view::npos) types_.emplace(line);
  });
}

std::vector<std::string> MimeDatabase::TypesOfEnding(std::string_view name) const {
  const std::string lower = LowerAscii(name);
  std::vector<std::string> types;
  for (const EndingGlob& glob : globs_) {
    // A name that is nothing but the ending (".gz") has no ending.
    const std::string_view text = glob.CaseSensitive ? name : std::string_view(lower);
    if (text.size() <= glob.Ending.size() || !text.ends_with(glob.Ending)) continue;
    if (std::find(types.begin(), types.end(), glob.Type) == types.end()) types.push_back(glob.Type);
  }
  return types;
}

std::string MimeDatabase::Canonical(std::string_view type) const {
  const std::string lower = LowerAscii(type);
  const auto alias = aliases_.find(lower);
  return alias != aliases_.end() ? alias->second : lower;
}

bool MimeDatabase::Knows(std::string_view type) const { return types_.contains(Canonical(type)); }

bool MimeDatabase::IsKindOf(std::string_view type, std::string_view ancestor) const {
  const std::string goal = Canonical(ancestor);
  if (goal == "application/octet-stream") return true;
  std::set<std::string, std::less<>> seen;
  std::deque<std::string> next{Canonical(type)};
  while (!next.empty()) {
    const std::string current = std::move(next.front());
    next.pop_front();
    if (!seen.insert(current).second) continue;
    if (current == goal) return true;
    if (goal == "text/plain" && current.starts_with("text/")) return true;
    if (const auto parents = parents_.find(current); parents != parents_.end()) {
      for (const std::string& parent : parents->second) next.push_back(Canonical(parent));
    }
  }
  return false;
}

bool MimeDatabase::Related(std::string_view first, std::string_view second) const {
  return IsKindOf(first, second) || IsKindOf(second, first);
}

}  // namespace tarvolin::magic
