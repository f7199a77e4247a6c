#include "magic/mime_database.h"

#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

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

MimeDatabase::PatternGlob MimeDatabase::PatternGlobOf(const WeightedType& is,
                                                      const std::string& pattern,
                                                      bool caseSensitive) {
  PatternGlob glob{is, pattern, caseSensitive};
  // fnmatch's special characters, with the backslash that escapes one.
  constexpr std::string_view special = "*?[]\\";
  glob.PrefixLength = pattern.find_first_of(special);
  glob.SuffixLength = pattern.size() - pattern.find_last_of(special) - 1;
  if (pattern.find('\\') != std::string::npos) return glob;
  // The plain runs between wildcards, skipping bracket expressions ("[!]a]"
  // holds a literal bracket); an unclosed bracket ends the search.
  std::size_t run = 0;
  for (std::size_t at = 0; at <= pattern.size(); ++at) {
    const char c = at < pattern.size() ? pattern[at] : '*';
    if (c != '*' && c != '?' && c != '[') continue;
    if (at - run > glob.InnerLength) {
      glob.InnerAt = run;
      glob.InnerLength = at - run;
    }
    if (c == '[') {
      std::size_t end = at + 1;
      if (end < pattern.size() && (pattern[end] == '!' || pattern[end] == '^')) ++end;
      if (end < pattern.size() && pattern[end] == ']') ++end;
      end = pattern.find(']', end);
      if (end == std::string::npos) break;
      at = end;
    }
    run = at + 1;
  }
  return glob;
}

MimeDatabase MimeDatabase::Load(const std::vector<std::string>& dataDirectories) {
  MimeDatabase database;
  database.directories_ = dataDirectories;
  for (auto directory = dataDirectories.rbegin(); directory != dataDirectories.rend();
       ++directory) {
    const std::string mime = *directory + "/mime/";
    auto text = ReadDatabaseFile(mime + "globs2");
    if (text) database.AddGlobs(*text);
    database.found_ = database.found_ || text.has_value();
    if ((text = ReadDatabaseFile(mime + "aliases"))) database.AddAliases(*text);
    if ((text = ReadDatabaseFile(mime + "subclasses"))) database.AddSubclasses(*text);
    if ((text = ReadDatabaseFile(mime + "types"))) database.AddTypes(*text);
    database.found_ = database.found_ || text.has_value();
    if ((text = ReadDatabaseFile(mime + "XMLnamespaces"))) database.AddNamespaces(*text);
  }
  return database;
}

bool MimeDatabase::HasFiles(const std::vector<std::string>& dataDirectories) {
  return std::ranges::any_of(dataDirectories, [](const std::string& directory) {
    return ::access((directory + "/mime/globs2").c_str(), R_OK) == 0 ||
           ::access((directory + "/mime/types").c_str(), R_OK) == 0;
  });
}

const MimeDatabase& MimeDatabase::System() {
  // Never destroyed: tearing its tables down would only delay the exit.
  static const MimeDatabase& database = *new MimeDatabase(Load(DataDirectories()));
  return database;
}

void MimeDatabase::DropGlobsOf(std::string_view type) {
  const std::string prefix = std::string(type) + '\n';
  std::erase_if(seenGlobs_, [&](const std::string& seen) { return seen.starts_with(prefix); });
  for (GlobTable* table : {&names_, &caseSensitiveNames_, &endings_, &caseSensitiveEndings_}) {
    for (auto& [text, types] : *table)
      std::erase_if(types, [&](const WeightedType& is) { return is.Type == type; });
  }
  std::erase_if(patterns_, [&](const PatternGlob& glob) { return glob.Is.Type == type; });
}

void MimeDatabase::AddGlobs(std::string_view globs2) {
  // weight:type:pattern[:flags], flags separated by commas ("cs": the
  // pattern's case matters). The weight ranks globs against each other when
  // a name is typed; for the claims of an ending every glob counts.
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
      DropGlobsOf(type);
      return;
    }
    // A type may list one pattern twice, with its case mattering and not
    // ("*.C" for C++): the first line read stands, as the desktop's readers
    // keep it, so that "*.C" does not claim every ".c".
    std::string seen(type);
    seen += '\n';
    seen += pattern;
    if (!seenGlobs_.insert(std::move(seen)).second) return;
    bool caseSensitive = false;
    while (!flags.empty()) {
      const std::size_t comma = flags.find(',');
      if (flags.substr(0, comma) == "cs") caseSensitive = true;
      if (comma == std::string_view::npos) break;
      flags.remove_prefix(comma + 1);
    }
    const WeightedType is{std::string(type), static_cast<int>(weight)};
    const std::string key = caseSensitive ? std::string(pattern) : LowerAscii(pattern);
    const bool wild = pattern.find_first_of("*?[") != std::string_view::npos;
    const bool anyEnding = pattern.size() > 1 && pattern.front() == '*' &&
                           pattern.find_first_of("*?[", 1) == std::string_view::npos;
    if (!wild) {
      (caseSensitive ? caseSensitiveNames_ : names_)[key].push_back(is);
    } else if (anyEnding) {
      (caseSensitive ? caseSensitiveEndings_ : endings_)[key.substr(1)].push_back(is);
      endingStarts_[static_cast<unsigned char>(key[1])] = true;
    } else {
      patterns_.push_back(PatternGlobOf(is, key, caseSensitive));
    }
  });
}

std::vector<std::string> MimeDatabase::EndingsOf(std::string_view type) const {
  const std::string canonical = Canonical(type);
  // Every glob "*.ending" of the type, the heaviest first, then the
  // shortest, then by name, so that the order is the same on every run.
  std::vector<std::pair<int, std::string>> found;
  for (const GlobTable* table : {&endings_, &caseSensitiveEndings_}) {
    for (const auto& [text, types] : *table) {
      if (text.size() < 2 || text.front() != '.') continue;
      for (const WeightedType& is : types)
        if (is.Type == canonical) found.emplace_back(is.Weight, text.substr(1));
    }
  }
  std::ranges::sort(found, [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    if (a.second.size() != b.second.size()) return a.second.size() < b.second.size();
    return a.second < b.second;
  });
  std::vector<std::string> endings;
  for (auto& [weight, ending] : found)
    if (std::ranges::find(endings, ending) == endings.end()) endings.push_back(std::move(ending));
  return endings;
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
  kinds_ = std::make_unique<KindIndex>();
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
  kinds_ = std::make_unique<KindIndex>();
}

void MimeDatabase::AddNamespaces(std::string_view namespaces) {
  ForEachLine(namespaces, [&](std::string_view line) {
    const std::size_t type = line.rfind(' ');
    if (type == std::string_view::npos || type == 0 || line.find(' ') == type) return;
    rootElements_.insert_or_assign(std::string(line.substr(0, type)),
                                   std::string(line.substr(type + 1)));
  });
}

std::string_view MimeDatabase::TypeOfRootElement(std::string_view ns,
                                                 std::string_view localName) const {
  std::string key;
  key.reserve(ns.size() + 1 + localName.size());
  key.append(ns).append(1, ' ').append(localName);
  const auto found = rootElements_.find(key);
  return found == rootElements_.end() ? std::string_view() : std::string_view(found->second);
}

void MimeDatabase::AddTypes(std::string_view types) {
  ForEachLine(types, [&](std::string_view line) {
    if (line.find(' ') == std::string_view::npos) types_.emplace(line);
  });
}

std::vector<std::string> MimeDatabase::TypesOfEnding(std::string_view name) const {
  std::vector<std::string> types;
  const auto take = [&](const GlobTable& table, std::string_view ending) {
    const auto entry = table.find(ending);
    if (entry == table.end()) return;
    for (const WeightedType& is : entry->second) {
      if (std::find(types.begin(), types.end(), is.Type) == types.end()) types.push_back(is.Type);
    }
  };
  const std::string lower = LowerAscii(name);
  // Every ending from each dot on, shortest first; a name that is nothing
  // but the ending (".gz") has no ending.
  for (std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0;
       dot = name.rfind('.', dot - 1)) {
    take(endings_, std::string_view(lower).substr(dot));
    take(caseSensitiveEndings_, name.substr(dot));
  }
  return types;
}

std::size_t MimeDatabase::TypesOfEnding(std::string_view name, EndingTypes& types) const {
  std::size_t count = 0;
  const auto take = [&](const GlobTable& table, std::string_view ending) {
    const auto entry = table.find(ending);
    if (entry == table.end()) return;
    for (const WeightedType& is : entry->second) {
      const auto end = types.begin() + static_cast<std::ptrdiff_t>(count);
      if (count < types.size() && std::find(types.begin(), end, is.Type) == end)
        types[count++] = is.Type;
    }
  };
  // A file's name is at most 255 bytes; a longer one is judged by its end.
  std::array<char, 256> buffer;
  if (name.size() > buffer.size()) name = name.substr(name.size() - buffer.size());
  std::transform(name.begin(), name.end(), buffer.begin(), [](char c) { return LowerAscii(c); });
  const std::string_view lower(buffer.data(), name.size());
  for (std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0;
       dot = name.rfind('.', dot - 1)) {
    take(endings_, lower.substr(dot));
    take(caseSensitiveEndings_, name.substr(dot));
  }
  return count;
}

std::size_t MimeDatabase::TypesOfName(std::string_view name, NameTypes& types) const {
  // Kept on the stack: a scan types every file's name.
  std::array<const WeightedType*, 16> found;
  std::size_t count = 0;
  auto take = [&](const GlobTable& table, std::string_view key) {
    const auto entry = table.find(key);
    if (entry == table.end()) return;
    for (const WeightedType& is : entry->second) {
      if (count < found.size()) found[count++] = &is;
    }
  };
  // A file's name is at most 255 bytes; a longer one is typed by its end.
  std::array<char, 256> buffer;
  if (name.size() > buffer.size()) name = name.substr(name.size() - buffer.size());
  std::transform(name.begin(), name.end(), buffer.begin(), [](char c) { return LowerAscii(c); });
  const std::string_view lower(buffer.data(), name.size());
  take(names_, lower);
  take(caseSensitiveNames_, name);
  // The longest ending that has globs; a name that is nothing but the
  // ending (".gz") has none.
  for (std::size_t at = 1; count == 0 && at < name.size(); ++at) {
    if (!endingStarts_[static_cast<unsigned char>(lower[at])] &&
        !endingStarts_[static_cast<unsigned char>(name[at])])
      continue;
    take(endings_, lower.substr(at));
    take(caseSensitiveEndings_, name.substr(at));
  }
  if (count == 0) {
    // fnmatch wants both names ended by a zero byte.
    std::array<char, 257> exact{};
    std::array<char, 257> folded{};
    std::copy(name.begin(), name.end(), exact.begin());
    std::copy(lower.begin(), lower.end(), folded.begin());
    for (const PatternGlob& glob : patterns_) {
      const std::string_view text = glob.CaseSensitive ? name : lower;
      const std::string_view pattern = glob.Pattern;
      if (!text.starts_with(pattern.substr(0, glob.PrefixLength)) ||
          !text.ends_with(pattern.substr(pattern.size() - glob.SuffixLength)) ||
          text.find(pattern.substr(glob.InnerAt, glob.InnerLength)) == std::string_view::npos)
        continue;
      const char* ended = glob.CaseSensitive ? exact.data() : folded.data();
      if (::fnmatch(glob.Pattern.c_str(), ended, 0) == 0 && count < found.size())
        found[count++] = &glob.Is;
    }
  }
  // Heaviest first, globs of equal weight in the database's order: an
  // insertion sort, in place, as the few globs of a name need.
  for (std::size_t i = 1; i < count; ++i) {
    const WeightedType* const is = found[i];
    std::size_t at = i;
    for (; at > 0 && found[at - 1]->Weight < is->Weight; --at) found[at] = found[at - 1];
    found[at] = is;
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count && kept < types.size(); ++i) {
    const std::string_view type = found[i]->Type;
    const auto end = types.begin() + static_cast<std::ptrdiff_t>(kept);
    if (std::find(types.begin(), end, type) == end) types[kept++] = type;
  }
  return kept;
}

std::string MimeDatabase::Comment(std::string_view type) const {
  std::string canonical = Canonical(type);
  {
    const std::lock_guard<std::mutex> hold(comments_->Lock);
    const auto found = comments_->ByType.find(canonical);
    if (found != comments_->ByType.end()) return found->second;
  }
  std::string comment = CommentInFiles(canonical);
  const std::lock_guard<std::mutex> hold(comments_->Lock);
  // A database knows a few hundred types; a bound keeps what callers
  // invent from growing it.
  if (comments_->ByType.size() < 4096) comments_->ByType.emplace(std::move(canonical), comment);
  return comment;
}

std::string MimeDatabase::CommentInFiles(const std::string& canonical) const {
  // A type names a file under the database's directory: "media/subtype" of
  // the characters types are made of, and nothing that climbs out.
  const std::size_t slash = canonical.find('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == canonical.size() ||
      canonical.find('/', slash + 1) != std::string::npos || canonical.front() == '.' ||
      canonical[slash + 1] == '.' ||
      canonical.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+-._/") != std::string::npos)
    return {};
  for (const std::string& directory : directories_) {
    std::string file = directory;
    file.append("/mime/").append(canonical).append(".xml");
    const auto text = ReadDatabaseFile(file);
    if (!text) continue;
    // The comment in no particular language is the one without attributes.
    const std::size_t open = text->find("<comment>");
    if (open == std::string::npos) continue;
    const std::size_t start = open + std::string_view("<comment>").size();
    const std::size_t close = text->find("</comment>", start);
    if (close == std::string::npos) continue;
    std::string comment;
    const std::string_view raw = std::string_view(*text).substr(start, close - start);
    static constexpr std::pair<std::string_view, char> Entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (std::size_t i = 0; i < raw.size();) {
      bool replaced = false;
      for (const auto& [entity, character] : Entities) {
        if (raw.substr(i).starts_with(entity)) {
          comment += character;
          i += entity.size();
          replaced = true;
          break;
        }
      }
      if (!replaced) comment += raw[i++];
    }
    return comment;
  }
  return {};
}

std::string_view MimeDatabase::CanonicalOfLower(std::string_view type) const {
  const auto alias = aliases_.find(type);
  return alias != aliases_.end() ? std::string_view(alias->second) : type;
}

std::string MimeDatabase::Canonical(std::string_view type) const {
  return std::string(CanonicalOfLower(LowerAscii(type)));
}

bool MimeDatabase::Knows(std::string_view type) const {
  // Types are written in small letters; only others pay for a copy.
  if (std::none_of(type.begin(), type.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
    return types_.contains(CanonicalOfLower(type));
  return types_.contains(Canonical(type));
}

std::string_view MimeDatabase::NameOf(std::string_view type) const {
  const auto found = types_.find(Canonical(type));
  return found == types_.end() ? std::string_view() : std::string_view(*found);
}

const MimeDatabase::KindIndex& MimeDatabase::Kinds() const {
  KindIndex& kinds = *kinds_;
  if (kinds.Built.load(std::memory_order_acquire)) return kinds;
  const std::lock_guard lock(kinds.Lock);
  if (kinds.Built.load(std::memory_order_relaxed)) return kinds;
  for (const auto& [type, ignored] : parents_) {
    std::vector<std::string>& ancestors = kinds.Ancestors[std::string(CanonicalOfLower(type))];
    // Depth first over the parents; a type seen once is not followed again,
    // so that a cycle in a broken database ends.
    std::vector<std::string_view> pending{CanonicalOfLower(type)};
    while (!pending.empty()) {
      const std::string_view current = pending.back();
      pending.pop_back();
      const auto parents = parents_.find(current);
      if (parents == parents_.end()) continue;
      for (const std::string& parent : parents->second) {
        const std::string_view canonical = CanonicalOfLower(parent);
        if (std::ranges::find(ancestors, canonical) != ancestors.end()) continue;
        ancestors.emplace_back(canonical);
        pending.push_back(canonical);
      }
    }
  }
  kinds.Built.store(true, std::memory_order_release);
  return kinds;
}

bool MimeDatabase::IsKindOf(std::string_view type, std::string_view ancestor) const {
  // Types are written in small letters; only others pay for a copy.
  const auto lowered = [](std::string_view text, std::string& copy) {
    if (std::none_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
      return text;
    copy = LowerAscii(text);
    return std::string_view(copy);
  };
  std::string typeCopy;
  std::string ancestorCopy;
  if (type == ancestor || (ancestor == "text/plain" && type.starts_with("text/"))) return true;
  const std::string_view goal =
      ancestor == "text/plain" ? ancestor : CanonicalOfLower(lowered(ancestor, ancestorCopy));
  if (goal == "application/octet-stream") return true;
  const bool anyText = goal == "text/plain";
  const auto reaches = [&](std::string_view kind) {
    return kind == goal || (anyText && kind.starts_with("text/"));
  };
  const std::string_view start = CanonicalOfLower(lowered(type, typeCopy));
  if (reaches(start)) return true;
  const KindIndex& kinds = Kinds();
  const auto ancestors = kinds.Ancestors.find(start);
  if (ancestors == kinds.Ancestors.end()) return false;
  return std::ranges::any_of(ancestors->second, reaches);
}

bool MimeDatabase::Related(std::string_view first, std::string_view second) const {
  return IsKindOf(first, second) || IsKindOf(second, first);
}

bool MimeDatabase::Kin(std::string_view first, std::string_view second) const {
  if (Related(first, second)) return true;
  const KindIndex& kinds = Kinds();
  const auto ancestors = kinds.Ancestors.find(Canonical(first));
  if (ancestors == kinds.Ancestors.end()) return false;
  return std::ranges::any_of(ancestors->second, [&](const std::string& ancestor) {
    return ancestor != "text/plain" && ancestor != "application/octet-stream" &&
           IsKindOf(second, ancestor);
  });
}

}  // namespace tarvolin::magic
