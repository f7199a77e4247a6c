#include "magic/content_sniffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "magic/database_magic.h"
#include "magic/multi_pattern_search.h"
#include "support/fixtures.h"

namespace tarvolin::magic {
namespace {

using testing::Hex;
using testing::Place;
using testing::TestName;

// The database's magic format: a header, then sections of rule lines whose
// values carry a two-byte length.
std::string Section(unsigned priority, std::string_view type) {
  return "[" + std::to_string(priority) + ":" + std::string(type) + "]\n";
}
std::string Rule(unsigned indent, unsigned start, std::string_view value,
                 std::string_view mask = {}, unsigned range = 1, std::string_view extra = {}) {
  std::string line = indent == 0 ? "" : std::to_string(indent);
  line += ">" + std::to_string(start) + "=";
  line += static_cast<char>(value.size() >> 8);
  line += static_cast<char>(value.size() & 0xFF);
  line += value;
  if (!mask.empty()) line += "&" + std::string(mask);
  line += extra;
  if (range != 1) line += "+" + std::to_string(range);
  return line + "\n";
}
std::string MagicFile(const std::string& sections) {
  return std::string("MIME-Magic\0\n", 12) + sections;
}

struct SniffCase {
  std::string_view Name;
  std::string Magic;
  std::string Data;
  std::string_view Type;
};

const SniffCase SniffCases[] = {
    {"a value at its offset types the data", Section(50, "image/x-a") + Rule(0, 2, "AB"),
     Hex("00 01 41 42 00"), "image/x-a"},
    {"a value cut short by the data's end does not hold",
     Section(50, "image/x-a") + Rule(0, 2, "AB"), Hex("00 01 41"), "application/octet-stream"},
    {"a higher priority wins over a section before it",
     Section(40, "image/x-low") + Rule(0, 0, "AB") + Section(60, "image/x-high") + Rule(0, 1, "B"),
     Hex("41 42 00"), "image/x-high"},
    {"of equal priorities the first section wins",
     Section(50, "image/x-first") + Rule(0, 1, "B") + Section(50, "image/x-second") +
         Rule(0, 0, "AB"),
     Hex("41 42 00"), "image/x-first"},
    {"a section of priority 0 never types data", Section(0, "image/x-zero") + Rule(0, 0, "AB"),
     Hex("41 42 00"), "application/octet-stream"},
    {"a mask compares only the bits it keeps",
     Section(50, "image/x-a") + Rule(0, 0, Hex("F0 41"), Hex("F0 FF")), Hex("F5 41 00"),
     "image/x-a"},
    {"a masked byte that differs in a kept bit fails",
     Section(50, "image/x-a") + Rule(0, 0, Hex("F0 41"), Hex("F0 FF")), Hex("E5 41 00"),
     "application/octet-stream"},
    {"a mask that keeps no byte whole still holds",
     Section(50, "image/x-a") + Rule(0, 1, Hex("0F"), Hex("0F")), Hex("00 AF 00"), "image/x-a"},
    {"a range finds the value inside its window",
     Section(50, "text/x-a") + Rule(0, 0, "<html", {}, 64), "some words then <html> and more",
     "text/x-a"},
    {"a range holds at its last offset", Section(50, "text/x-a") + Rule(0, 2, "<h", {}, 3),
     "1234<h", "text/x-a"},
    {"a range does not reach past its last offset",
     Section(50, "text/x-a") + Rule(0, 2, "<h", {}, 3), "12345<h", "text/plain"},
    {"a range of no offsets holds nowhere", Section(50, "text/x-a") + Rule(0, 0, "<h", {}, 0), "<h",
     "text/plain"},
    {"a value found past the search key's length is checked in full",
     Section(50, "text/x-a") + Rule(0, 0, "0123456789ab", {}, 20), "xx0123456789aX 0123456789ab",
     "text/x-a"},
    {"a one-byte value holds in its window", Section(50, "text/x-a") + Rule(0, 0, "@", {}, 10),
     "abc@", "text/x-a"},
    {"a better section's window is looked for past a worse one's hit",
     Section(60, "text/x-better") + Rule(0, 0, "<b", {}, 64) + Section(50, "text/x-worse") +
         Rule(0, 0, "<w", {}, 8),
     "<w and later <b", "text/x-better"},
    {"a worse section's window does not stretch a better one's",
     Section(60, "text/x-better") + Rule(0, 0, "<b", {}, 4) + Section(50, "text/x-worse") +
         Rule(0, 0, "<w", {}, 64),
     "<w and later <b", "text/x-worse"},
    {"a rule with children holds only with one of them",
     Section(50, "application/x-a") + Rule(0, 0, "PK") + Rule(1, 30, "mimetype"),
     Place({{0, "PK"}, {30, "mimetipe"}}, 64), "application/octet-stream"},
    {"a rule with children holds when one of them does",
     Section(50, "application/x-a") + Rule(0, 0, "PK") + Rule(1, 30, "other") +
         Rule(1, 30, "mimetype"),
     Place({{0, "PK"}, {30, "mimetype"}}, 64), "application/x-a"},
    {"a child's offset counts from the data's start, not from its parent's",
     Section(50, "text/x-a") + Rule(0, 0, "<x", {}, 10) + Rule(1, 2, "zz"), "12zz5<x", "text/x-a"},
    {"a child is not looked for after its parent's place",
     Section(50, "text/x-a") + Rule(0, 0, "<x", {}, 10) + Rule(1, 2, "zz"), "12345<xzz",
     "text/plain"},
    {"a child with children of its own needs one of them",
     Section(50, "application/x-a") + Rule(0, 0, "A") + Rule(1, 1, "B") + Rule(2, 2, "C") +
         Rule(1, 1, "X"),
     Hex("41 42 00"), "application/octet-stream"},
    {"a second top-level rule holds when the first does not",
     Section(50, "application/x-a") + Rule(0, 0, "AA") + Rule(1, 2, "B") + Rule(0, 0, "AAC"),
     Hex("41 41 43 00"), "application/x-a"},
    {"a value may hold a newline and a bracket",
     Section(50, "application/x-a") + Rule(0, 0, "\n[9:x]\n") + Section(40, "application/x-b") +
         Rule(0, 0, "\n"),
     std::string("\n[9:x]\n\x01", 8), "application/x-a"},
    {"a word size leaves the value's bytes as written",
     Section(50, "application/x-a") + Rule(0, 0, Hex("01 02"), {}, 1, "~2"), Hex("01 02 00"),
     "application/x-a"},
    {"a long window finds its value far into the data",
     Section(50, "application/x-pdf") + Rule(0, 0, "%PDF-", {}, 1024),
     Place({{1000, "%PDF-1.4"}}, 2000), "application/x-pdf"},
    {"a long window ends at its last offset",
     Section(50, "application/x-pdf") + Rule(0, 0, "%PDF-", {}, 1024),
     Place({{1024, "%PDF-1.4"}}, 2000), "application/octet-stream"},
    {"a malformed section is dropped and the next one read",
     Section(60, "application/x-bad") +
         std::string(">0=\0\x01"
                     "A?\n",
                     8) +
         Section(50, "application/x-good") + Rule(0, 0, "A"),
     Hex("41 00"), "application/x-good"},
    // What the readers give when no rule holds.
    {"no bytes have the zero-size type", Section(50, "application/x-a") + Rule(0, 0, "A"), "",
     "application/x-zerosize"},
    {"printable bytes are text", "", "plain words\r\n\tand more\n", "text/plain"},
    {"bytes above 127 are text", "", "caf\xc3\xa9\xff\x80", "text/plain"},
    {"a delete in the first 128 bytes passes the first test", "", "text \x7f more\n", "text/plain"},
    {"a form feed and a backspace pass the second test", "", "page\fone\bback\n", "text/plain"},
    {"a vertical tab fails both tests", "", "a\vb\n", "application/octet-stream"},
    {"a delete fails the second test", "", "page\fone\x7f\n", "application/octet-stream"},
    {"a zero byte is not text", "", std::string("a\0b", 3), "application/octet-stream"},
    {"a control byte past the first 128 bytes goes unseen", "", std::string(128, 'a') + '\x01',
     "text/plain"},
};

TEST(ContentSnifferTest, TypesDataAsTheRulesSay) {
  for (const SniffCase& c : SniffCases) {
    SCOPED_TRACE(TestName(std::string(c.Name)));
    DatabaseMagic magic;
    ASSERT_TRUE(magic.Add(MagicFile(c.Magic)));
    const ContentSniffer sniffer(magic);
    EXPECT_EQ(sniffer.Sniff(c.Data), c.Type);
    // The compiled matcher and the plain evaluator agree.
    EXPECT_EQ(sniffer.MagicType(c.Data), magic.FirstType(c.Data));
  }
}

TEST(ContentSnifferTest, FindsAWindowValueAtEveryOffsetAndDataLength) {
  // The window pass reads the data four pairs of bytes at a time: values that
  // start at each place in such a step, and data that ends inside one.
  DatabaseMagic magic;
  ASSERT_TRUE(magic.Add(MagicFile(Section(50, "text/x-a") + Rule(0, 0, "<ab", {}, 24) +
                                  Section(40, "text/x-b") + Rule(0, 3, "#!", {}, 9))));
  const ContentSniffer sniffer(magic);
  for (std::size_t at = 0; at < 26; ++at) {
    for (std::string_view value : {"<ab", "#!"}) {
      for (std::size_t tail = 0; tail < 5; ++tail) {
        const std::string data = std::string(at, '.') + std::string(value) + std::string(tail, '.');
        SCOPED_TRACE(data);
        EXPECT_EQ(sniffer.MagicType(data), magic.FirstType(data));
      }
    }
  }
}

TEST(ContentSnifferTest, AMoreImportantDirectoryWinsTiesAndLosesToHigherPriorities) {
  DatabaseMagic magic;
  ASSERT_TRUE(magic.Add(MagicFile(Section(50, "image/x-mine") + Rule(0, 0, "A"))));
  ASSERT_TRUE(magic.Add(MagicFile(Section(50, "image/x-theirs") + Rule(0, 0, "A") +
                                  Section(70, "image/x-better") + Rule(0, 0, "AB"))));
  const ContentSniffer sniffer(magic);
  EXPECT_EQ(sniffer.Sniff(Hex("41 00")), "image/x-mine");
  EXPECT_EQ(sniffer.Sniff(Hex("41 42")), "image/x-better");
}

TEST(ContentSnifferTest, TextThatIsNoMagicFileAddsNothing) {
  DatabaseMagic magic;
  EXPECT_FALSE(
      magic.Add("[50:image/x-a]\n>0=\x00\x01"
                "A\n"));
  EXPECT_TRUE(magic.Matches().empty());
}

TEST(MultiPatternSearchTest, FindsEveryOccurrenceOfOverlappingPatterns) {
  MultiPatternSearch search;
  const std::uint32_t he = search.Add("he");
  const std::uint32_t she = search.Add("she");
  const std::uint32_t hers = search.Add("hers");
  EXPECT_EQ(search.Add("he"), he);
  search.Build();
  std::vector<std::pair<std::uint32_t, std::size_t>> found;
  search.Search("ushers he", [&](std::uint32_t pattern, std::size_t at) {
    found.emplace_back(pattern, at);
    return true;
  });
  const std::vector<std::pair<std::uint32_t, std::size_t>> expected{
      {she, 1}, {he, 2}, {hers, 2}, {he, 7}};
  EXPECT_EQ(found, expected);
}

TEST(MultiPatternSearchTest, FindsWhatAPlainSearchFindsAcrossTheFourStreams) {
  // Patterns planted at every offset of a buffer long enough to be searched
  // as four streams, so that some straddle the borders between them.
  const std::vector<std::string> patterns{"<html", "#!", "PK\x03\x04", "x", "xxxxxxxx"};
  MultiPatternSearch search;
  for (const std::string& pattern : patterns) search.Add(pattern);
  search.Build();
  for (std::size_t length : {7U, 40U, 41U, 42U, 43U, 101U, 264U}) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string data(length, '-');
      data.replace(at, std::min<std::size_t>(5, length - at), "<html", 0,
                   std::min<std::size_t>(5, length - at));
      if (at + 17 < length) data.replace(at + 9, 8, "xxxxxxxx");
      if (at >= 3) data.replace(at - 3, 2, "#!");
      std::vector<std::pair<std::uint32_t, std::size_t>> found;
      search.Search(data, [&](std::uint32_t pattern, std::size_t start) {
        found.emplace_back(pattern, start);
        return true;
      });
      std::vector<std::pair<std::uint32_t, std::size_t>> expected;
      for (std::uint32_t p = 0; p < patterns.size(); ++p) {
        for (std::size_t start = data.find(patterns[p]); start != std::string::npos;
             start = data.find(patterns[p], start + 1))
          expected.emplace_back(p, start);
      }
      std::sort(found.begin(), found.end());
      std::sort(expected.begin(), expected.end());
      ASSERT_EQ(found, expected) << "length " << length << ", planted at " << at;
    }
  }
}

}  // namespace
}  // namespace tarvolin::magic
