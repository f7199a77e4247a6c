#include "magic/content_sniffer.h"

#include <algorithm>
#include <cstring>

#include "magic/mime_database.h"

namespace tarvolin::magic {

namespace {

// Rules that search no further than this into the data share the one pass;
// the few that search further (a PDF's "%PDF-" anywhere in its first KiB, a
// QML file's "import Qt" in its first 3,000 bytes) are found on their own.
constexpr std::uint32_t LongestSharedWindow = 512;

// The two bytes at P as one number, the same way for a rule's value and for
// the data.
std::uint16_t PairAt(const char* p) {
  std::uint16_t pair = 0;
  std::memcpy(&pair, p, sizeof pair);
  return pair;
}

// How often a byte turns up in files, roughly: the bytes of words, numbers
// and padding most, then capitals and punctuation, then the rest.
int Commonness(unsigned char c) {
  if (c == 0 || c == 0xFF || c == ' ' || c == '\n' || c == '\t' || c == '\r') return 3;
  if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return 3;
  if ((c >= 'A' && c <= 'Z') || std::strchr(".,;:-_/<>=\"'(){}", c) != nullptr) return 2;
  return 1;
}

std::uint16_t RarestByte(std::string_view value) {
  std::size_t rarest = 0;
  for (std::size_t i = 1; i < value.size(); ++i) {
    if (Commonness(static_cast<unsigned char>(value[i])) <
        Commonness(static_cast<unsigned char>(value[rarest])))
      rarest = i;
  }
  return static_cast<std::uint16_t>(rarest);
}

// The readers' test for text, in two stages. First the head's first 128
// bytes: text when none is a control character other than tab, line feed and
// carriage return. Failing that, the whole head: text when it holds no
// control character but white space (without the vertical tab) and
// backspace.
bool LooksLikeText(std::string_view data) {
  const std::size_t first = std::min<std::size_t>(data.size(), 128);
  bool plain = true;
  for (std::size_t i = 0; i < first && plain; ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    plain = c >= 0x20 || c == '\t' || c == '\n' || c == '\r';
  }
  if (plain) return true;
  for (const char byte : data) {
    const auto c = static_cast<unsigned char>(byte);
    const bool control = c < 0x20 || c == 0x7F;
    const bool allowed = c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '\b';
    if (control && !allowed) return false;
  }
  return true;
}

}  // namespace

ContentSniffer::ContentSniffer(DatabaseMagic magic) : magic_(std::move(magic)) {
  const std::vector<MagicMatch>& matches = magic_.Matches();
  std::vector<std::pair<std::uint32_t, FixedEntry>> fixed;      // by position
  std::vector<std::uint32_t> windowEnd(matches.size() + 1, 0);  // by section
  for (std::uint32_t index = 0; index < matches.size(); ++index) {
    const MagicMatch& match = matches[index];
    // Sections are in priority order: none after a 0 can win.
    if (match.Priority == 0) break;
    for (std::uint32_t ruleIndex = match.FirstRule; ruleIndex < match.EndRule;
         ruleIndex += 1 + magic_.Rule(ruleIndex).Descendants) {
      const MagicRule& rule = magic_.Rule(ruleIndex);
      const Candidate candidate{index, ruleIndex};
      const std::string_view value = magic_.Value(rule);
      const std::string_view mask = magic_.Mask(rule);
      if (rule.RangeLength == 0) continue;  // searches nowhere: never holds
      if (value.empty()) {
        others_.push_back(candidate);
        continue;
      }
      if (rule.RangeLength == 1) {
        // The first byte the mask keeps whole picks the rule out.
        std::size_t key = 0;
        while (key < value.size() && rule.Masked && static_cast<unsigned char>(mask[key]) != 0xFF)
          ++key;
        if (key == value.size()) {
          others_.push_back(candidate);
        } else {
          fixed.push_back({static_cast<std::uint32_t>(rule.Start + key),
                           {static_cast<std::uint8_t>(value[key]), candidate}});
        }
        continue;
      }
      if (rule.Masked || value.size() < 2) {
        others_.push_back(candidate);
      } else if (rule.Start + rule.RangeLength <= LongestSharedWindow) {
        windows_.push_back({PairAt(value.data()), candidate});
        windowEnd[index] = std::max(windowEnd[index], rule.Start + rule.RangeLength);
        firstWindowMatch_ = std::min(firstWindowMatch_, index);
      } else {
        longWindows_.push_back({candidate, RarestByte(value)});
      }
    }
  }
  std::stable_sort(windows_.begin(), windows_.end(),
                   [](const WindowEntry& a, const WindowEntry& b) { return a.Pair < b.Pair; });
  // One byte numbers a pair's run: pairs past the 255th are few enough in
  // no real database that their rules are simply checked on every head.
  std::vector<WindowEntry> kept;
  for (const WindowEntry& entry : windows_) {
    if (kept.empty() || kept.back().Pair != entry.Pair) {
      if (windowRuns_.size() == UINT8_MAX) {
        others_.push_back(entry.Target);
        continue;
      }
      const auto at = static_cast<std::uint32_t>(kept.size());
      windowRuns_.emplace_back(at, at);
      windowPairs_[entry.Pair] = static_cast<std::uint8_t>(windowRuns_.size());
    }
    kept.push_back(entry);
    windowRuns_.back().second = static_cast<std::uint32_t>(kept.size());
  }
  windows_ = std::move(kept);
  windowEndBefore_.assign(windowEnd.size() + 1, 0);
  for (std::size_t index = 0; index < windowEnd.size(); ++index)
    windowEndBefore_[index + 1] = std::max(windowEndBefore_[index], windowEnd[index]);
  std::stable_sort(fixed.begin(), fixed.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.Byte < b.second.Byte;
  });
  for (const auto& [position, entry] : fixed) {
    if (positions_.empty() || positions_.back().Position != position) {
      const auto at = static_cast<std::uint32_t>(fixed_.size());
      positions_.push_back({position, {}, at, at});
    }
    FixedPosition& slot = positions_.back();
    slot.Bytes[entry.Byte / 64] |= std::uint64_t{1} << (entry.Byte % 64);
    fixed_.push_back(entry);
    slot.EndEntry = static_cast<std::uint32_t>(fixed_.size());
  }
}

const ContentSniffer& ContentSniffer::System() {
  // Never destroyed: tearing its tables down would only delay the exit.
  static const ContentSniffer& sniffer =
      *new ContentSniffer(DatabaseMagic::Load(MimeDatabase::DataDirectories()));
  return sniffer;
}

bool ContentSniffer::HoldsAt(const Candidate& candidate, std::string_view data,
                             std::size_t offset) const {
  return magic_.ValueSitsAt(magic_.Rule(candidate.Rule), data, offset) &&
         magic_.ChildrenHold(candidate.Rule, data);
}

std::string_view ContentSniffer::MagicType(std::string_view data) const {
  const MagicMatch* match = BestMatch(data);
  return match ? std::string_view(match->Type) : std::string_view();
}

const MagicMatch* ContentSniffer::BestMatch(std::string_view data) const {
  // The best section found so far; anything from a later one cannot win.
  std::uint32_t best = UINT32_MAX;
  for (const FixedPosition& position : positions_) {
    if (position.Position >= data.size()) break;
    const auto byte = static_cast<unsigned char>(data[position.Position]);
    if ((position.Bytes[byte / 64] >> (byte % 64) & 1) == 0) continue;
    const auto first = fixed_.begin() + position.FirstEntry;
    const auto end = fixed_.begin() + position.EndEntry;
    for (auto entry = std::lower_bound(
             first, end, byte, [](const FixedEntry&e, unsigned char b) { return e.Byte < b; });
         entry != end && entry->Byte == byte; ++entry) {
      if (entry->Target.Match < best &&
          HoldsAt(entry->Target, data, magic_.Rule(entry->Target.Rule).Start))
        best = entry->Target.Match;
    }
  }
  if (best > firstWindowMatch_) SearchWindows(data, best);
  for (const LongWindow& window : longWindows_) {
    if (window.Target.Match >= best) continue;
    const MagicRule& rule = magic_.Rule(window.Target.Rule);
    const char wanted = magic_.Value(rule)[window.RareByte];
    // Where the rare byte may sit: from the window's first offset to its
    // last, shifted by the byte's place in the value.
    std::size_t from = static_cast<std::size_t>(rule.Start) + window.RareByte;
    const std::size_t end =
        std::min(data.size(), from + static_cast<std::size_t>(rule.RangeLength));
    while (from < end) {
      const void* found = std::memchr(data.data() + from, wanted, end - from);
      if (found == nullptr) break;
      const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - data.data());
      if (HoldsAt(window.Target, data, at - window.RareByte)) {
        best = window.Target.Match;
        break;
      }
      from = at + 1;
    }
  }
  for (const Candidate& other : others_) {
    if (other.Match < best && magic_.RuleHolds(other.Rule, data)) best = other.Match;
  }
  return best == UINT32_MAX ? nullptr : &magic_.Matches()[best];
}

void ContentSniffer::SearchWindows(std::string_view data, std::uint32_t& best) const {
  // Every value here is two bytes or more, so its start is before the last byte.
  if (data.size() < 2) return;
  const auto reach = [&] {
    return std::min<std::size_t>(
        data.size() - 1,
        windowEndBefore_[std::min<std::size_t>(best, windowEndBefore_.size() - 1)]);
  };
  std::size_t end = reach();
  const char* const bytes = data.data();
  const std::uint8_t* const starts = windowPairs_.data();
  // The rules whose value starts at At, best section first: true when one
  // holds that no later window can beat.
  const auto tryAt = [&](std::size_t at) {
    const auto [first, last] = windowRuns_[starts[PairAt(bytes + at)] - 1U];
    for (std::uint32_t k = first; k < last && windows_[k].Target.Match < best; ++k) {
      const WindowEntry* const entry = &windows_[k];
      const MagicRule& rule = magic_.Rule(entry->Target.Rule);
      if (at >= rule.Start && at - rule.Start < rule.RangeLength &&
          HoldsAt(entry->Target, data, at)) {
        best = entry->Target.Match;
        end = std::min(end, reach());
        break;
      }
    }
    return best <= firstWindowMatch_;
  };
  std::size_t at = 0;
  // Four pairs a step, looked at one by one only when one of them starts a value.
  for (; at + 4 <= end; at += 4) {
    if ((starts[PairAt(bytes + at)] | starts[PairAt(bytes + at + 1)] |
         starts[PairAt(bytes + at + 2)] | starts[PairAt(bytes + at + 3)]) == 0)
      continue;
    for (std::size_t k = at; k < at + 4 && k < end; ++k) {
      if (starts[PairAt(bytes + k)] != 0 && tryAt(k)) return;
    }
  }
  for (; at < end; ++at) {
    if (starts[PairAt(bytes + at)] != 0 && tryAt(at)) return;
  }
}

std::string_view ContentSniffer::Sniff(std::string_view data) const {
  if (data.empty()) return ZeroSizeType;
  if (const std::string_view type = MagicType(data); !type.empty()) return type;
  return WithoutMagic(data);
}

std::string_view ContentSniffer::WithoutMagic(std::string_view data) {
  if (data.empty()) return ZeroSizeType;
  return LooksLikeText(data) ? TextType : UnknownType;
}

}  // namespace tarvolin::magic
