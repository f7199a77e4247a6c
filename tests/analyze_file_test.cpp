#include <gtest/gtest.h>

#include "analysis/dump.h"
#include "identify/header/context.h"
#include "tests/support/fixtures.h"

namespace tarvolin {
namespace {

using testing::Analyze;
using testing::Hex;

constexpr char StandIn = '\x9D';

TEST(AnalyzeFile, DumpRowsHaveTheirLabelsHexHalvesAndCharacters) {
  std::string bytes = "Hello, world! 12";
  bytes += Hex("00 09 0A 0D 1F 20 7F 80 FF 41 42 43 44 45 46 47");
  bytes.resize(128, 'x');
  const auto outcome = Analyze(bytes);

  ASSERT_EQ(outcome.View.DumpRows.size(), 8U);
  EXPECT_EQ(outcome.View.DumpRows[0],
            "00: 48 65 6C 6C 6F 2C 20 77|6F 72 6C 64 21 20 31 32| Hello, world! 12");
  const std::string expected =
      std::string("10: 00 09 0A 0D 1F 20 7F 80|FF 41 42 43 44 45 46 47| ") + StandIn + StandIn +
      StandIn + StandIn + StandIn + " \x7F\x80\xFF" + "ABCDEFG";
  EXPECT_EQ(outcome.View.DumpRows[1], expected);
  const char* labels[] = {"00", "10", "20", "30", "40", "50", "60", "70"};
  for (std::size_t r = 0; r < 8; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(outcome.View.DumpRows[r].size(), DumpRowLength);
    EXPECT_EQ(outcome.View.DumpRows[r].substr(0, 4), std::string(labels[r]) + ": ");
  }
  EXPECT_EQ(outcome.State.HexText.size(), 384U);
  EXPECT_EQ(outcome.State.HexText.back(), ' ');
  EXPECT_EQ(outcome.State.HexText.substr(48, 6), "00 09 ");
}

// The hex text is written sixteen bytes a step where the processor can, the
// rest byte by byte: every byte value, at every place of a step, and lengths
// that end inside a step must read as "HL " pairs.
TEST(HexText, EveryByteAtEveryPlaceAndLength) {
  std::string bytes;
  for (int i = 0; i < 256 + 37; ++i) bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16},
                                   std::size_t{17}, std::size_t{128}, bytes.size()}) {
    std::string expected;
    for (std::size_t i = 0; i < length; ++i) {
      static constexpr char digits[] = "0123456789ABCDEF";
      const auto b = static_cast<unsigned char>(bytes[i]);
      expected += {digits[b >> 4], digits[b & 0x0F], ' '};
    }
    for (std::size_t start : {std::size_t{0}, std::size_t{3}}) {
      if (start > length) continue;
      const std::string_view part = std::string_view(bytes).substr(start, length - start);
      EXPECT_EQ(HexTextOf(part), expected.substr(3 * start)) << length << " from " << start;
    }
  }
}

TEST(AnalyzeFile, AShortFileIsPaddedWithZeroBytes) {
  const auto outcome = Analyze("AB");
  EXPECT_EQ(outcome.State.HexText.substr(0, 9), "41 42 00 ");
  EXPECT_EQ(outcome.State.HexText.size(), 384U);
  EXPECT_EQ(outcome.View.DumpRows[7],
            "70: 00 00 00 00 00 00 00 00|00 00 00 00 00 00 00 00| " + std::string(16, StandIn));
  EXPECT_TRUE(outcome.View.Failures.empty());
}

TEST(AnalyzeFile, AnEmptyFileIsAnalyzedLikeOneOfZeroBytes) {
  const auto outcome = Analyze("");
  EXPECT_EQ(outcome.State.Sample, std::string(128, '\0'));
  EXPECT_EQ(outcome.View.DumpRows.size(), 8U);
}

TEST(AnalyzeFile, AMissingPathGivesOneLineAndNothingElse) {
  MemoryFileAccess files;
  const auto outcome = testing::Analyze(files, "/no/such/file");
  EXPECT_EQ(outcome.View.HeaderLines, std::vector<std::string>{"File doesn't exist"});
  EXPECT_TRUE(outcome.View.DumpRows.empty());
  EXPECT_EQ(outcome.View.ExtensionText, "Unknown");
  EXPECT_TRUE(outcome.View.Failures.empty());
  EXPECT_FALSE(outcome.View.Busy);
  EXPECT_EQ(files.Opens(), 1);
  EXPECT_FALSE(files.IsOpen());
}

TEST(AnalyzeFile, AFailureWhileSamplingShowsOneMessageAndKeepsTheResetOutputs) {
  MemoryFileAccess files;
  files.Add("/locked", "GIF89a");
  files.FailFromOperation(0, "Permission denied");
  const auto outcome = testing::Analyze(files, "/locked");
  EXPECT_EQ(outcome.View.Failures, std::vector<std::string>{"Permission denied"});
  EXPECT_TRUE(outcome.View.HeaderLines.empty());
  EXPECT_TRUE(outcome.View.DumpRows.empty());
  EXPECT_EQ(outcome.View.ExtensionText, "Unknown");
  EXPECT_FALSE(outcome.View.Busy);
}

TEST(AnalyzeFile, ASecondRunShowsNothingOfTheFirst) {
  MemoryFileAccess files;
  files.Add("/a", std::string(128, 'A'));
  AnalysisState state;
  RecordingView view;
  AnalysisRun run{state, view, files};
  state.FilePath = "/a";
  AnalyzeFile(run);
  ASSERT_EQ(view.DumpRows.size(), 8U);

  state.FilePath = "/gone";
  AnalyzeFile(run);
  EXPECT_EQ(view.HeaderLines, std::vector<std::string>{"File doesn't exist"});
  EXPECT_TRUE(view.DumpRows.empty());
  EXPECT_EQ(view.ExtensionText, "Unknown");
  EXPECT_TRUE(state.Sample.empty());
  EXPECT_TRUE(state.HexText.empty());
  EXPECT_EQ(state.HeaderFormat, nullptr);
}

// A reader over bytes in memory, and a sink that keeps the lines, for the
// chain's own operations.
class BytesReader final : public WindowReader {
 public:
  explicit BytesReader(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string_view ReadBytes(std::uint64_t offset, std::size_t count) override {
    window_.assign(count, '\0');
    if (offset < bytes_.size()) bytes_.copy(window_.data(), count, offset);
    return window_;
  }
  std::uint64_t FileLength() override { return bytes_.size(); }

 private:
  std::string bytes_;
  std::string window_;
};

class KeptLines final : public LineSink {
 public:
  void AppendLine(std::string_view line) override { Lines.emplace_back(line); }
  std::vector<std::string> Lines;
};

TEST(ReadWindow, LoadsTheHundredBytesAtTheOffsetAndLeavesTheSample) {
  std::string bytes;
  for (int i = 0; i < 200; ++i) bytes += static_cast<char>(i);
  HeaderState state;
  state.Sample = bytes.substr(0, 128);
  state.HexText = HexTextOf(state.Sample);
  const std::string hex = state.HexText;
  BytesReader reader(bytes);
  KeptLines lines;
  HeaderContext run{state, reader, lines};

  state.WindowOffset = 0;
  ReadWindow(run);
  EXPECT_EQ(state.Window, bytes.substr(0, 100));
  EXPECT_EQ(state.Sample, bytes.substr(0, 128));
  EXPECT_EQ(state.HexText, hex);

  state.WindowOffset = 150;
  ReadWindow(run);
  EXPECT_EQ(state.Window, bytes.substr(150, 50) + std::string(50, '\0'));
  EXPECT_EQ(state.Sample, bytes.substr(0, 128));
  EXPECT_TRUE(lines.Lines.empty());
}

// A PE program whose new header stands at Offset: the chain reads the window
// there.
std::string ProgramWithNewHeaderAt(std::size_t offset) {
  std::string bytes = Hex("4D 5A 90 00");
  bytes.resize(offset + 128, '\0');
  bytes[60] = static_cast<char>(offset & 0xFF);
  bytes[61] = static_cast<char>(offset >> 8);
  bytes.replace(offset, 6, Hex("50 45 00 00 4C 01"));
  return bytes;
}

TEST(AnalyzeFile, OneOpenServesTheWholeRunAndTheFileIsClosedOnEveryWayOut) {
  struct Case {
    std::string Name;
    std::string Content;
    int Operations;  // the open, and reads beyond the head
  };
  const Case cases[] = {
      {"a text file is read at its open alone", "hello\n", 1},
      {"a GIF's screen descriptor lies in the head", "GIF89a" + Hex("01 00 01 00 00"), 1},
      {"a bitmap's reload lies in the head", "BM" + std::string(60, '\0'), 1},
      {"an executable's new header in the head needs no read", ProgramWithNewHeaderAt(0x80), 1},
      {"an executable's new header beyond the head is read from the open file",
       ProgramWithNewHeaderAt(HeadLength + 16), 2},
      {"a file as long as the head reads nothing more", std::string(HeadLength, 'x'), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MemoryFileAccess files;
    files.Add("/f", c.Content);
    const auto outcome = testing::Analyze(files, "/f");
    EXPECT_TRUE(outcome.View.Failures.empty());
    EXPECT_EQ(outcome.View.DumpRows.size(), 8U);
    EXPECT_EQ(files.Opens(), 1);
    EXPECT_EQ(files.Operations(), c.Operations);
    EXPECT_FALSE(files.IsOpen());
  }
  {
    SCOPED_TRACE("the window beyond the head holds the new header");
    MemoryFileAccess files;
    files.Add("/f.exe", ProgramWithNewHeaderAt(HeadLength + 16));
    const auto outcome = testing::Analyze(files, "/f.exe");
    EXPECT_EQ(outcome.State.WindowOffset, HeadLength + 16);
    EXPECT_EQ(outcome.View.HeaderLines.front(), "Windows 32 bit (PE header)");
  }
  for (int failAt = 0; failAt < 3; ++failAt) {
    SCOPED_TRACE("a failure at operation " + std::to_string(failAt) + " of a headless file");
    MemoryFileAccess files(0);
    files.Add("/f.exe", ProgramWithNewHeaderAt(0x80));
    files.FailFromOperation(failAt, "Input/output error");
    const auto outcome = testing::Analyze(files, "/f.exe");
    EXPECT_EQ(outcome.View.Failures, std::vector<std::string>{"Input/output error"});
    EXPECT_EQ(files.Opens(), 1);
    EXPECT_FALSE(files.IsOpen());
  }
}

TEST(AnalyzeFile, TellsItsCallerHowTheRunEnded) {
  MemoryFileAccess files;
  files.Add("/there", "GIF89a");
  AnalysisState state;
  RecordingView view;
  AnalysisRun run{state, view, files};
  state.FilePath = "/there";
  EXPECT_EQ(AnalyzeFile(run), AnalysisEnd::Analyzed);
  state.FilePath = "/gone";
  EXPECT_EQ(AnalyzeFile(run), AnalysisEnd::Missing);
  PosixFileAccess disk;
  AnalysisRun onDisk{state, view, disk};
  state.FilePath = "/";
  EXPECT_EQ(AnalyzeFile(onDisk), AnalysisEnd::Directory);
  EXPECT_EQ(view.HeaderLines, std::vector<std::string>{"File doesn't exist"});
  files.FailFromOperation(files.Operations(), "Permission denied");
  state.FilePath = "/there";
  EXPECT_EQ(AnalyzeFile(run), AnalysisEnd::Failed);
}

}  // namespace
}  // namespace tarvolin
