#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "magic/database_magic.h"

namespace tarvolin::magic {

// The types the database's readers give data that no magic rule types.
inline constexpr std::string_view ZeroSizeType = "application/x-zerosize";
inline constexpr std::string_view TextType = "text/plain";
inline constexpr std::string_view UnknownType = "application/octet-stream";

// The shared MIME database's magic rules compiled for speed: the type a
// desktop file manager's content sniffing gives a file's first bytes, at the
// cost of a table lookup a byte. Read-only once built, so every worker shares
// one without a lock.
//
// A section's type holds when one of its top-level rules does; the first
// section (highest priority, then database order) of a priority above 0 that
// holds wins. Each top-level rule is found by one of three means, and then
// checked in full against the plain evaluator's meaning:
//   - a rule at one fixed offset, by the byte it wants at one position;
//   - a rule that searches a window of the head, by one pass over the head
//     that looks each pair of bytes up in a table of the pairs that start
//     some such rule's value, read only as far as a window that could still
//     beat the best section found reaches;
//   - a rule whose window is far longer than the others', by memchr on its
//     value's rarest byte, so that one long window does not stretch the pass.
class ContentSniffer {
 public:
  explicit ContentSniffer(DatabaseMagic magic);

  // The system's database, read and compiled on first use.
  static const ContentSniffer& System();

  // The type of the first section that holds on Data; empty when none does.
  std::string_view MagicType(std::string_view data) const;
  // The first section that holds on Data, with its priority; null when none does.
  const MagicMatch* BestMatch(std::string_view data) const;

  // What the database's readers guess from the data alone: the magic type,
  // else "application/x-zerosize" for no bytes, else "text/plain" for bytes
  // that look like text, else "application/octet-stream".
  std::string_view Sniff(std::string_view data) const;

  // What Sniff says of data on which no magic rule holds: the zero-size,
  // text or unknown type.
  static std::string_view WithoutMagic(std::string_view data);

  const DatabaseMagic& Magic() const { return magic_; }

 private:
  // A top-level rule, with the section it belongs to (its index in the
  // sections, so that a lower index is a better match).
  struct Candidate {
    std::uint32_t Match;
    std::uint32_t Rule;
  };
  // The rules that want Byte at one position.
  struct FixedEntry {
    std::uint8_t Byte;
    Candidate Target;
  };
  struct FixedPosition {
    std::uint32_t Position;
    std::array<std::uint64_t, 4> Bytes;  // which bytes some rule wants here
    std::uint32_t FirstEntry;            // into fixed_, sorted by byte
    std::uint32_t EndEntry;
  };
  // The window rules whose value starts with Pair's two bytes.
  struct WindowEntry {
    std::uint16_t Pair;
    Candidate Target;
  };
  struct LongWindow {
    Candidate Target;
    std::uint16_t RareByte;  // its index in the value
  };

  void Consider(const Candidate& candidate, std::string_view data, std::uint32_t& best) const;
  bool HoldsAt(const Candidate& candidate, std::string_view data, std::size_t offset) const;

  DatabaseMagic magic_;
  std::vector<FixedPosition> positions_;  // by position
  std::vector<FixedEntry> fixed_;
  void SearchWindows(std::string_view data, std::uint32_t& best) const;

  // By a pair of bytes (PairAt): 0 when no window rule's value starts with
  // it, else one more than the place of its rules' run in windowRuns_.
  std::vector<std::uint8_t> windowPairs_ = std::vector<std::uint8_t>(1U << 16);
  std::vector<WindowEntry> windows_;  // sorted by pair, then by section
  std::vector<std::pair<std::uint32_t, std::uint32_t>> windowRuns_;  // into windows_
  // How far the pass must read when the best section found so far is the
  // index: one past the last offset any better section's window starts at.
  std::vector<std::uint32_t> windowEndBefore_{0};
  std::uint32_t firstWindowMatch_ = UINT32_MAX;
  std::vector<LongWindow> longWindows_;
  std::vector<Candidate> others_;  // checked on every head
};

}  // namespace tarvolin::magic
