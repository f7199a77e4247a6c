#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "analysis/dump.h"
#include "identify/header/chain.h"
#include "identify/header/compiled_chain.h"
#include "tests/support/fixtures.h"

namespace tarvolin {
namespace {

using testing::Analyze;
using testing::Hex;
using testing::Place;

const std::vector<std::string> DosText = {"Could be OEM (Dos) or ANSI (Windows) text",
                                          "(e.g. txt, asc, doc, bat)"};
const std::vector<std::string> Binary = {"Could be binary (e.g. sys, bin)"};
const std::vector<std::string> UnixText = {"Could be Unix text", "(e.g. txt, asc, doc)"};
const std::vector<std::string> MacintoshText = {"Could be Macintosh text", "(e.g. txt, asc, doc)"};
const std::vector<std::string> Unknown = {"Unknown"};

// 128 bytes of plain words with the given bytes placed over them.
std::string Words(const std::vector<testing::Piece>& pieces, std::size_t length = 128) {
  std::vector<testing::Piece> all = {{0, "Some words of plain text"}};
  all.insert(all.end(), pieces.begin(), pieces.end());
  return Place(all, length, 'x');
}

struct Case {
  const char* Name;
  std::string Content;
  std::vector<std::string> Lines;
};

TEST(ContentGuesses, WeakerEvidenceDecidesInChainOrder) {
  const std::vector<Case> cases = {
      {"CB 0A at the start could be WordPerfect 4.2",
       Hex("CB 0A 01 02") + "Dear Sir,\r\n",
       {"Could be WordPerfect v4.2 text (wp, doc)"}},
      {"a first byte E9 makes a COM program even in CR LF text",
       "\xE9tude de cas\r\nPremier jour\r\n",
       {"Could be DOS Executable (com)"}},
      {"a first byte EB makes a COM program",
       Hex("EB 3C 90") + "MSWIN4.1",
       {"Could be DOS Executable (com)"}},
      {"a CR LF pair wins over bytes above 128", Words({{5, "\xE4\xF6\xFC"}, {40, Hex("0D 0A")}}),
       DosText},
      {"a CR LF pair at 126 and 127 still counts", Words({{126, Hex("0D 0A")}}), DosText},
      {"a CR LF pair past the sample does not count", Words({{128, Hex("0D 0A")}}, 200), Unknown},
      {"a CR at 127 whose LF lies past the sample is a lone CR", Words({{127, Hex("0D 0A")}}, 200),
       MacintoshText},
      {"a byte 81 at 99 makes the file binary", Words({{50, Hex("0A")}, {99, Hex("81")}}), Binary},
      {"a byte 80 at 99 does not count", Words({{50, Hex("0A")}, {99, Hex("80")}}), UnixText},
      {"a byte 81 at 100 lies past the bytes looked at", Words({{50, Hex("0A")}, {100, Hex("81")}}),
       UnixText},
      {"control bytes are not binary", Words({{30, Hex("00 01 1F 7F")}}), Unknown},
      {"a lone LF before a CR is Unix text", Words({{20, Hex("0A")}, {60, Hex("0D")}}), UnixText},
      {"a CR and a later LF that do not touch are Unix text", Words({{20, Hex("0D 20 0A")}}),
       UnixText},
      {"lone CR line ends are Macintosh text", Words({{20, Hex("0D")}, {60, Hex("0D")}}),
       MacintoshText},
      // In hex without separators, 30 A1 would read "30A1" and E0 D0 A5 "E0D0A5".
      {"digits of neighbouring bytes never make a line end", Words({{110, Hex("30 A1 E0 D0 A5")}}),
       Unknown},
      {"128 letters A are unknown", std::string(128, 'A'), Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const testing::Outcome outcome = Analyze(c.Content);
    EXPECT_EQ(outcome.View.HeaderLines, c.Lines);
    EXPECT_EQ(outcome.State.HeaderFormat, nullptr);
    EXPECT_TRUE(outcome.View.Failures.empty());
  }
}

// Nothing in an all-zero sample fits a signature: zero bytes at 0 to 3 are
// too few for the rows that begin with zeros, and 30 and 31 are no blanks.
// It passes every guess as well and ends in the last row.
TEST(ContentGuesses, FilesOfZeroBytesAreUnknown) {
  for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{128}, std::size_t{4096}}) {
    SCOPED_TRACE("a file of " + std::to_string(length) + " zero bytes");
    const testing::Outcome outcome = Analyze(std::string(length, '\0'));
    EXPECT_EQ(outcome.View.HeaderLines, Unknown);
    EXPECT_EQ(outcome.State.HeaderFormat, nullptr);
  }
}

// The first row that holds on a file's sample, over the whole chain.
const header::Row* FirstHolding(const std::string& content) {
  HeaderState state;
  state.Sample = content.substr(0, 128);
  state.Sample.resize(128, '\0');
  state.HexText = HexTextOf(state.Sample);
  for (std::span<const header::Row> stretch : header::Stretches()) {
    for (const header::Row& row : stretch) {
      if (header::Holds(row.When, state)) return &row;
    }
  }
  return nullptr;
}

// Whatever the bytes, exactly one row ends the chain: some row always holds,
// and the lines shown are that row's alone.
TEST(ContentGuesses, EveryFileEndsInExactlyOneRow) {
  std::vector<std::string> files;
  for (int value = 0; value < 256; ++value) files.emplace_back(128, static_cast<char>(value));
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 200; ++i) {
    std::string content(static_cast<std::size_t>(i), '\0');
    for (char& c : content) c = static_cast<char>(byte(random));
    files.push_back(content);
  }
  for (const std::string& content : files) {
    SCOPED_TRACE("a file of " + std::to_string(content.size()) + " bytes beginning " +
                 HexTextOf(content.substr(0, 8)));
    const header::Row* row = FirstHolding(content);
    ASSERT_NE(row, nullptr);
    const testing::Outcome outcome = Analyze(content);
    ASSERT_FALSE(outcome.View.HeaderLines.empty());
    std::vector<std::string> fixed;
    for (std::string_view line : row->Lines) {
      if (!line.empty()) fixed.emplace_back(line);
    }
    if (row->Then == nullptr) {
      EXPECT_EQ(outcome.View.HeaderLines, fixed);
    } else {
      ASSERT_GE(outcome.View.HeaderLines.size(), fixed.size());
      EXPECT_TRUE(std::equal(fixed.begin(), fixed.end(), outcome.View.HeaderLines.begin()));
    }
  }
}

// Samples made from the rows' own probes, so that each row's test holds on
// some of them: every probe written into fillers of zeros, blanks and random
// bytes, alone and together with the others of its row, text probes in both
// cases and with one letter's case flipped.
std::vector<std::string> SamplesFromTheRows() {
  std::vector<std::string> samples;
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> byte(0, 255);
  const auto patternBytes = [](const header::Probe& probe, bool lower) {
    std::string bytes =
        probe.Kind == header::ProbeKind::Bytes ? Hex(probe.Pattern) : std::string(probe.Pattern);
    if (probe.Kind == header::ProbeKind::Text) {
      for (char& c : bytes) {
        if (lower && c >= 'A' && c <= 'Z')
          c = static_cast<char>(c - 'A' + 'a');
        else if (!lower && c >= 'a' && c <= 'z')
          c = static_cast<char>(c - 'a' + 'A');
      }
    }
    return bytes;
  };
  for (std::span<const header::Row> stretch : header::Stretches()) {
    for (const header::Row& row : stretch) {
      for (int filler = 0; filler < 3; ++filler) {
        for (bool lower : {false, true}) {
          std::string all(128, filler == 1 ? ' ' : '\0');
          if (filler == 2) {
            for (char& c : all) c = static_cast<char>(byte(random));
          }
          for (std::size_t i = 0; i < row.When.Count; ++i) {
            const header::Probe& probe = row.When.Probes[i];
            const std::string bytes = patternBytes(probe, lower);
            std::string alone = all;
            alone.replace(probe.Offset, bytes.size(), bytes);
            samples.push_back(alone.substr(0, 128));
            // The same with its last byte changed: now it must not hold.
            alone[probe.Offset + bytes.size() - 1] ^= 0x01;
            samples.push_back(alone.substr(0, 128));
            all.replace(probe.Offset, bytes.size(), bytes);
          }
          samples.push_back(all.substr(0, 128));
        }
      }
    }
  }
  return samples;
}

// The chain runs compiled from its tables: on every sample it must choose the
// row that trying the tables in order chooses.
TEST(CompiledChain, ChoosesTheRowTheTablesChooseInOrder) {
  std::vector<std::string> samples = SamplesFromTheRows();
  for (int value = 0; value < 256; ++value) samples.emplace_back(128, static_cast<char>(value));
  ASSERT_GT(samples.size(), 1000U);
  for (const std::string& sample : samples) {
    SCOPED_TRACE("a sample beginning " + HexTextOf(sample.substr(0, 12)));
    HeaderState state;
    state.Sample = sample;
    state.HexText = HexTextOf(sample);
    const header::Row* expected = FirstHolding(sample);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(&header::CompiledChain::Get().FirstHolding(state), expected);
  }
}

}  // namespace
}  // namespace tarvolin
