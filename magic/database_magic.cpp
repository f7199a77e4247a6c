#include "magic/database_magic.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "magic/database_file.h"

namespace tarvolin::magic {

namespace {

constexpr std::string_view MagicFileHeader("MIME-Magic\0\n", 12);

// Offsets and lengths far beyond any file's head are not a real database's.
constexpr std::uint32_t LargestNumber = 1U << 24;

// Reads the text of one section or rule line, byte by byte. Values are
// counted bytes that may hold newlines and brackets, so the file cannot be
// split into lines first.
class MagicReader {
 public:
  explicit MagicReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return at_ >= text_.size(); }
  bool Next(char c) const { return at_ < text_.size() && text_[at_] == c; }
  bool Take(char c) {
    if (!Next(c)) return false;
    ++at_;
    return true;
  }
  // A decimal number, or nothing when there are no digits or too many.
  std::optional<std::uint32_t> Number() {
    const std::size_t first = at_;
    std::uint32_t value = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      value = value * 10 + static_cast<std::uint32_t>(text_[at_] - '0');
      if (value > LargestNumber) return std::nullopt;
      ++at_;
    }
    if (at_ == first) return std::nullopt;
    return value;
  }
  std::optional<std::string_view> Bytes(std::size_t count) {
    if (text_.size() - at_ < count) return std::nullopt;
    const std::string_view bytes = text_.substr(at_, count);
    at_ += count;
    return bytes;
  }
  // "[priority:type]": the type's name runs to the bracket.
  std::optional<std::string_view> TypeName() {
    const std::size_t end = text_.find(']', at_);
    if (end == std::string_view::npos || end == at_) return std::nullopt;
    const std::string_view name = text_.substr(at_, end - at_);
    if (name.find('\n') != std::string_view::npos) return std::nullopt;
    at_ = end;
    return name;
  }
  // After a malformed line: on to the next line that opens a section.
  void SkipToNextSection() {
    while (at_ < text_.size()) {
      const std::size_t newline = text_.find('\n', at_);
      if (newline == std::string_view::npos) {
        at_ = text_.size();
        return;
      }
      at_ = newline + 1;
      if (Next('[')) return;
    }
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

DatabaseMagic DatabaseMagic::Load(const std::vector<std::string>& dataDirectories) {
  DatabaseMagic magic;
  for (const std::string& directory : dataDirectories) {
    if (auto text = ReadDatabaseFile(directory + "/mime/magic")) magic.Add(*text);
  }
  return magic;
}

bool DatabaseMagic::Add(std::string_view text) {
  if (!text.starts_with(MagicFileHeader)) return false;
  MagicReader reader(text.substr(MagicFileHeader.size()));
  std::vector<MagicMatch> added;
  while (!reader.AtEnd()) {
    // [priority:type]
    MagicMatch match;
    std::optional<std::uint32_t> priority;
    std::optional<std::string_view> type;
    if (!reader.Take('[') || !(priority = reader.Number()) || !reader.Take(':') ||
        !(type = reader.TypeName()) || !reader.Take(']') || !reader.Take('\n')) {
      reader.SkipToNextSection();
      continue;
    }
    match.Priority = *priority;
    match.Type = *type;
    match.FirstRule = static_cast<std::uint32_t>(rules_.size());
    // [indent]>start=value[&mask][~word-size][+range-length]
    // The word size says how the value is swapped on hosts of the other
    // byte order; the desktop's own reader compares the bytes as written,
    // and so does this one.
    std::vector<std::uint32_t> open;  // the rule last read at each depth
    bool malformed = false;
    while (!reader.AtEnd() && !reader.Next('[')) {
      std::uint32_t indent = 0;
      if (!reader.Next('>')) {
        const auto number = reader.Number();
        if (!number) {
          malformed = true;
          break;
        }
        indent = *number;
      }
      MagicRule rule;
      std::optional<std::uint32_t> start;
      std::optional<std::string_view> length;
      std::optional<std::string_view> value;
      if (indent > open.size() || !reader.Take('>') || !(start = reader.Number()) ||
          !reader.Take('=') || !(length = reader.Bytes(2))) {
        malformed = true;
        break;
      }
      rule.Start = *start;
      rule.ValueLength =
          static_cast<std::uint16_t>((static_cast<unsigned char>((*length)[0]) << 8) |
                                     static_cast<unsigned char>((*length)[1]));
      if (!(value = reader.Bytes(rule.ValueLength))) {
        malformed = true;
        break;
      }
      rule.ValueAt = static_cast<std::uint32_t>(bytes_.size());
      bytes_.append(*value);
      if (reader.Take('&')) {
        const auto mask = reader.Bytes(rule.ValueLength);
        if (!mask) {
          malformed = true;
          break;
        }
        bytes_.append(*mask);
        rule.Masked = true;
      }
      if (reader.Take('~') && !reader.Number()) {
        malformed = true;
        break;
      }
      if (reader.Take('+')) {
        const auto range = reader.Number();
        if (!range) {
          malformed = true;
          break;
        }
        rule.RangeLength = *range;
      }
      if (!reader.Take('\n')) {
        malformed = true;
        break;
      }
      open.resize(indent);
      for (const std::uint32_t ancestor : open) ++rules_[ancestor].Descendants;
      open.push_back(static_cast<std::uint32_t>(rules_.size()));
      rules_.push_back(rule);
    }
    if (malformed) {
      // The section's rules stay in the pool, unreferenced.
      reader.SkipToNextSection();
      continue;
    }
    match.EndRule = static_cast<std::uint32_t>(rules_.size());
    added.push_back(std::move(match));
  }
  matches_.insert(matches_.end(), std::make_move_iterator(added.begin()),
                  std::make_move_iterator(added.end()));
  std::stable_sort(matches_.begin(), matches_.end(), [](const MagicMatch& a, const MagicMatch& b) {
    return a.Priority > b.Priority;
  });
  return true;
}

bool DatabaseMagic::ValueSitsAt(const MagicRule& rule, std::string_view data,
                                std::size_t offset) const {
  if (offset > data.size() || data.size() - offset < rule.ValueLength) return false;
  const char* value = bytes_.data() + rule.ValueAt;
  const char* at = data.data() + offset;
  if (!rule.Masked) return std::memcmp(value, at, rule.ValueLength) == 0;
  const char* mask = value + rule.ValueLength;
  for (std::size_t i = 0; i < rule.ValueLength; ++i) {
    if (((value[i] ^ at[i]) & mask[i]) != 0) return false;
  }
  return true;
}

bool DatabaseMagic::ValueHolds(const MagicRule& rule, std::string_view data) const {
  // A window without a mask is one search of the bytes it spans, from its
  // first offset to its last one's value's end.
  if (!rule.Masked && rule.RangeLength > 1 && rule.ValueLength > 0) {
    if (rule.Start >= data.size()) return false;
    const std::size_t span = static_cast<std::size_t>(rule.RangeLength) - 1 + rule.ValueLength;
    return data.substr(rule.Start, span).find(Value(rule)) != std::string_view::npos;
  }
  // Offsets past the data's end cannot hold, and neither can any after them.
  const std::size_t end = std::min<std::size_t>(
      static_cast<std::size_t>(rule.Start) + rule.RangeLength, data.size() + 1);
  for (std::size_t offset = rule.Start; offset < end; ++offset) {
    if (ValueSitsAt(rule, data, offset)) return true;
  }
  return false;
}

bool DatabaseMagic::ChildrenHold(std::uint32_t index, std::string_view data) const {
  const MagicRule& rule = rules_[index];
  if (rule.Descendants == 0) return true;
  const std::uint32_t end = index + 1 + rule.Descendants;
  for (std::uint32_t child = index + 1; child < end; child += 1 + rules_[child].Descendants) {
    if (RuleHolds(child, data)) return true;
  }
  return false;
}

bool DatabaseMagic::RuleHolds(std::uint32_t index, std::string_view data) const {
  return ValueHolds(rules_[index], data) && ChildrenHold(index, data);
}

bool DatabaseMagic::MatchHolds(const MagicMatch& match, std::string_view data) const {
  for (std::uint32_t rule = match.FirstRule; rule < match.EndRule;
       rule += 1 + rules_[rule].Descendants) {
    if (RuleHolds(rule, data)) return true;
  }
  return false;
}

std::string_view DatabaseMagic::FirstType(std::string_view data) const {
  for (const MagicMatch& match : matches_) {
    if (match.Priority == 0) break;
    if (MatchHolds(match, data)) return match.Type;
  }
  return {};
}

}  // namespace tarvolin::magic
