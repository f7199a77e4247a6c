#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "identify/header/chain.h"

namespace tarvolin::header {

namespace {

// Whether the bytes stand anywhere in the 128-byte sample (the bytes HexText
// shows).
bool SampleHolds(const HeaderState& state, std::string_view bytes) {
  return state.Sample.find(bytes) != std::string::npos;
}

bool HoldsCrLf(const HeaderState& state) { return SampleHolds(state, "\r\n"); }
bool HoldsLineFeed(const HeaderState& state) { return SampleHolds(state, "\n"); }
bool HoldsCarriageReturn(const HeaderState& state) { return SampleHolds(state, "\r"); }

// Plain text seldom uses the upper half of the character set: a byte from 81
// up among the first 100 makes the file binary (80 itself does not count).
bool HoldsHighByte(const HeaderState& state) {
  const std::string_view first = std::string_view(state.Sample).substr(0, 100);
  return std::any_of(first.begin(), first.end(),
                     [](char c) { return static_cast<unsigned char>(c) > 128; });
}

bool Always(const HeaderState&) { return true; }

// The guesses that call the file plain text.
constexpr std::string_view DosText = "Could be OEM (Dos) or ANSI (Windows) text";
constexpr std::string_view UnixText = "Could be Unix text";
constexpr std::string_view MacintoshText = "Could be Macintosh text";

// ---------------------------------------------------------------------------
// Content guesses: no signature matched, so guess from the first byte, then
// from line ends and bytes of the upper half. The last row always holds, so
// every file leaves at least one line.
// ---------------------------------------------------------------------------

constexpr Row Rows[] = {
    // 1
    {.When = Bytes(0, "CB 0A"), .Lines = {"Could be WordPerfect v4.2 text (wp, doc)"}},
    // A COM program usually starts with a jump.
    {.When = Bytes(0, "E9") || Bytes(0, "EB"), .Lines = {"Could be DOS Executable (com)"}},
    // A CR LF pair wins over upper-half bytes: such text is DOS or Windows text.
    {.When = HoldsCrLf, .Lines = {DosText, "(e.g. txt, asc, doc, bat)"}},
    {.When = HoldsHighByte, .Lines = {"Could be binary (e.g. sys, bin)"}},
    {.When = HoldsLineFeed, .Lines = {UnixText, "(e.g. txt, asc, doc)"}},
    {.When = HoldsCarriageReturn, .Lines = {MacintoshText, "(e.g. txt, asc, doc)"}},
    {.When = Always, .Lines = {"Unknown"}},
};
static_assert(std::size(Rows) == 7);
static_assert(NoRowShadowed(Rows), "a row can never match: an earlier one always holds first");

}  // namespace

std::span<const Row> ContentGuesses() { return Rows; }

}  // namespace tarvolin::header

namespace tarvolin {

bool IsTextGuess(std::string_view firstLine) {
  using namespace header;
  return firstLine == DosText || firstLine == UnixText || firstLine == MacintoshText;
}

}  // namespace tarvolin
