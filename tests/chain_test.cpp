/*
 * Pins down the header chain's pattern syntax at compile time and its shadowing rules at run time.
 * The static assertions fix which strings count as byte or text patterns. The table of row pairs
 * then asks Shadows whether the earlier row leaves the later one no file, and gives the same pair
 * to NoRowShadowed, which must answer the opposite. The last test applies NoRowShadowed between
 * whole stretches of the chain.
 */
#include <gtest/gtest.h>

#include <string>

#include "identify/header/chain.h"

namespace tarvolin {
namespace {

using header::Bytes;
using header::IsBytePattern;
using header::IsTextPattern;
using header::Row;
using header::Text;

// What Bytes(...) and Text(...) accept, so that a slip in a table fails to
// compile. A byte pattern is written as the hex text shows the bytes; the
// chain compares the bytes themselves, at most sixteen a probe.
static_assert(IsBytePattern("4D"));
static_assert(IsBytePattern("4D 5A 90 00"));
static_assert(!IsBytePattern(""), "no pairs at all");
static_assert(!IsBytePattern("4D 5"), "an odd number of digits");
static_assert(!IsBytePattern("4d 5a"), "lower-case digits");
static_assert(!IsBytePattern("4D  5A"), "two spaces");
static_assert(!IsBytePattern("4D5A"), "no space between pairs");
static_assert(!IsBytePattern("4D 5A "), "a space at the end");
static_assert(!IsBytePattern(" 4D"), "a space at the start");
static_assert(!IsBytePattern("4G"), "a letter beyond F");
static_assert(IsBytePattern("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"), "sixteen bytes");
static_assert(!IsBytePattern("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10"), "seventeen");
static_assert(IsTextPattern("0123456789abcdef"), "sixteen characters");
static_assert(!IsTextPattern("0123456789abcdefg"), "seventeen");
static_assert(!IsTextPattern(""), "no characters at all");

// A row condition that is code instead of a probe. It holds on whatever it is given, yet the table
// expects it to shadow nothing, since a function cannot be compared with a pattern.
bool Always(const HeaderState&) { return true; }

struct ShadowCase {
  std::string Name;
  Row Earlier;
  Row Later;
  bool Shadowed;
};

TEST(Chain, ARowIsShadowedOnlyWhenAnEarlierSingleProbeAlwaysHoldsFirst) {
  // With 4D 5A first, a file starting 4D 5A 90 is taken before the longer row is tried; in the
  // reverse order a file starting 4D 5A 00 still reaches the shorter row. Text "mz" also matches
  // 4D 5A, but those bytes miss a file starting 6D 7A, which the text probe accepts. Of the
  // alternatives, 1A covers 1A 08 and 1A 18 but leaves 1B 08 its files.
  const ShadowCase cases[] = {
      {"a shorter prefix of bytes at the same offset wins first",
       {.When = Bytes(0, "4D 5A")},
       {.When = Bytes(0, "4D 5A 90")},
       true},
      {"the same bytes twice", {.When = Bytes(0, "4D 5A")}, {.When = Bytes(0, "4D 5A")}, true},
      {"a longer pattern first leaves the shorter one its files",
       {.When = Bytes(0, "4D 5A 90")},
       {.When = Bytes(0, "4D 5A")},
       false},
      {"a prefix at another offset", {.When = Bytes(1, "4D")}, {.When = Bytes(0, "4D 5A")}, false},
      {"bytes that differ", {.When = Bytes(0, "4D 5B")}, {.When = Bytes(0, "4D 5A 90")}, false},
      {"a text probe covers bytes of either case",
       {.When = Text(0, "mz")},
       {.When = Bytes(0, "4D 5A 90")},
       true},
      {"a text probe covers a longer text in the other case",
       {.When = Text(0, "PK")},
       {.When = Text(0, "pk zip")},
       true},
      {"bytes never cover a text probe, whose letters may come in the other case",
       {.When = Bytes(0, "4D 5A")},
       {.When = Text(0, "MZ")},
       false},
      {"a row that needs all its probes is shadowed by any one of them",
       {.When = Bytes(8, "41")},
       {.When = Bytes(0, "52 49") && Bytes(8, "41 56")},
       true},
      {"a row of alternatives is shadowed when every one of them is",
       {.When = Bytes(0, "1A")},
       {.When = Bytes(0, "1A 08") || Bytes(0, "1A 18")},
       true},
      {"a row of alternatives keeps the files of an alternative not covered",
       {.When = Bytes(0, "1A")},
       {.When = Bytes(0, "1A 08") || Bytes(0, "1B 08")},
       false},
      {"an earlier row of two probes holds on fewer files and shadows nothing",
       {.When = Bytes(0, "4D") && Bytes(2, "90")},
       {.When = Bytes(0, "4D 5A 90")},
       false},
      {"a condition is not compared", {.When = Always}, {.When = Bytes(0, "4D")}, false},
  };
  for (const ShadowCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(header::Shadows(c.Earlier, c.Later), c.Shadowed);
    // A table of two rows has a single pair to compare, so its answer must be the exact negation
    // of the line above.
    const Row rows[] = {c.Earlier, c.Later};
    EXPECT_EQ(header::NoRowShadowed(rows), !c.Shadowed);
  }
}

// Each stretch is checked while it compiles; this holds them against the
// stretches tried before them.
TEST(Chain, NoRowOfAStretchIsShadowedByAnEarlierStretch) {
  // The later stretch is the first argument and the earlier one the second. Shadowing runs one way
  // only, so swapping them would ask a question that has no bearing on which rows get files.
  EXPECT_TRUE(header::NoRowShadowed(header::SignaturesMToZ(), header::SignaturesAToL()));
  EXPECT_TRUE(header::NoRowShadowed(header::ContentGuesses(), header::SignaturesAToL()));
  EXPECT_TRUE(header::NoRowShadowed(header::ContentGuesses(), header::SignaturesMToZ()));
}

}  // namespace
}  // namespace tarvolin
