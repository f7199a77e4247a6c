#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin::magic {

// One line of a "magic" file: Value must sit at one of RangeLength offsets
// from Start (a range of 1 is one fixed offset, 0 none at all), compared
// through Mask where it has one. The lines nested under it follow it, in the
// file's order; Descendants counts them all, at every depth.
struct MagicRule {
  std::uint32_t Start = 0;
  std::uint32_t RangeLength = 1;
  // Where the value's bytes start in the rules' byte pool; a mask of as many
  // bytes follows them when Masked.
  std::uint32_t ValueAt = 0;
  std::uint16_t ValueLength = 0;
  bool Masked = false;
  std::uint32_t Descendants = 0;
};

// One "[priority:type]" section: the type holds when any of its top-level
// rules holds.
struct MagicMatch {
  unsigned Priority = 0;
  std::string Type;
  std::uint32_t FirstRule = 0;
  std::uint32_t EndRule = 0;
};

// The magic rules of the shared MIME database, as update-mime-database writes
// them to each data directory's "mime/magic", with a plain evaluator that is
// the meaning of the rules (the compiled matcher must agree with it).
class DatabaseMagic {
 public:
  // Reads every data directory's "mime/magic", most important first; missing
  // or malformed files add nothing.
  static DatabaseMagic Load(const std::vector<std::string>& dataDirectories);

  // Adds the sections of one file's text. False when the text is not a magic
  // file at all; a malformed section is dropped and reading goes on at the
  // next one. Files are added most important first: of two sections of equal
  // priority the one added first comes first.
  bool Add(std::string_view text);

  // The sections, highest priority first, then in the order they were added.
  const std::vector<MagicMatch>& Matches() const { return matches_; }
  const MagicRule& Rule(std::uint32_t index) const { return rules_[index]; }
  std::string_view Value(const MagicRule& rule) const {
    return std::string_view(bytes_).substr(rule.ValueAt, rule.ValueLength);
  }
  std::string_view Mask(const MagicRule& rule) const {
    return rule.Masked
               ? std::string_view(bytes_).substr(rule.ValueAt + rule.ValueLength, rule.ValueLength)
               : std::string_view();
  }

  // The rule's value sits at Offset of Data (through its mask).
  bool ValueSitsAt(const MagicRule& rule, std::string_view data, std::size_t offset) const;
  // The rule's value sits at one of its offsets.
  bool ValueHolds(const MagicRule& rule, std::string_view data) const;
  // The rule's value holds, and so does one of the rules nested right under
  // it, if it has any. Their offsets are from the file's start, not from
  // where the value was found.
  bool RuleHolds(std::uint32_t index, std::string_view data) const;
  bool ChildrenHold(std::uint32_t index, std::string_view data) const;
  bool MatchHolds(const MagicMatch& match, std::string_view data) const;

  // The type of the first section of a priority above 0 that holds on Data,
  // checking every one in turn; empty when none does.
  std::string_view FirstType(std::string_view data) const;

 private:
  std::vector<MagicMatch> matches_;
  std::vector<MagicRule> rules_;
  std::string bytes_;
};

}  // namespace tarvolin::magic
