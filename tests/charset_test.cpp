/*
 * Checks the Windows-1252 table, its decoding to UTF-8 and its lower-casing, mostly at bytes where
 * a simple rule such as "add 0x20" or "same as Latin-1" would go wrong.
 */
#include <gtest/gtest.h>

#include <set>

#include "analysis/charset.h"
#include "identify/header/lower_case.h"

namespace tarvolin {
namespace {

TEST(Windows1252, EveryByteHasItsOwnCodePoint) {
  // The set drops duplicates, so a size of 256 proves that no two bytes share a code point.
  std::set<char32_t> seen(Windows1252.begin(), Windows1252.end());
  EXPECT_EQ(seen.size(), 256U);
  EXPECT_EQ(Windows1252[0x41], U'A');
  EXPECT_EQ(Windows1252[0x80], U'\u20AC');
  EXPECT_EQ(Windows1252[0x9F], U'\u0178');
  EXPECT_EQ(Windows1252[0xE9], U'\u00E9');
  for (unsigned undefined : {0x81U, 0x8DU, 0x8FU, 0x90U, 0x9DU}) {
    SCOPED_TRACE(undefined);
    EXPECT_EQ(Windows1252[undefined], undefined);
  }
}

TEST(Windows1252, DecodesToUtf8) {
  // 0x80 becomes U+20AC, three bytes in UTF-8; the undefined 0x9D is kept as U+009D, two bytes.
  EXPECT_EQ(DecodeWindows1252("A\x80\xE9\x9D"), "A\xE2\x82\xAC\xC3\xA9\xC2\x9D");
}

TEST(Windows1252, LowerCasesItsLettersOnly) {
  struct Case {
    unsigned char Upper, Lower;
  };
  // The distance varies: 0x20 for A and 0xC0, 0x10 for 0x8A, 0x60 for 0x9F.
  const Case cases[] = {{'A', 'a'},   {'Z', 'z'},   {0xC0, 0xE0}, {0xDE, 0xFE}, {0xC9, 0xE9},
                        {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Upper);
    EXPECT_EQ(static_cast<unsigned char>(LowerCaseWindows1252(static_cast<char>(c.Upper))),
              c.Lower);
  }
  // 0xD7 and 0xDF lie among the capitals but are the multiplication sign and sharp s.
  for (unsigned kept : {0x61U, 0x31U, 0x5CU, 0xD7U, 0xDFU, 0xE0U, 0xFFU, 0x80U, 0x00U}) {
    SCOPED_TRACE(kept);
    EXPECT_EQ(static_cast<unsigned char>(LowerCaseWindows1252(static_cast<char>(kept))), kept);
  }
}

}  // namespace
}  // namespace tarvolin
