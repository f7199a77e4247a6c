// The whole analysis over one file held in memory, whatever its bytes.
//
// Input: a flags byte, the length of the file's name in one byte, the name,
// then the file's content. The flags pick how the run goes wrong or is called:
//   bits 0-3  0: nothing fails; k: every file operation from the (k-1)th fails
//   bit 4     the path names no file at all
//   bit 5     the name came from a command line: FileName stays empty
//   bit 7     the file has no head: every read of the run is an operation of
//             its own, and so can fail
// The name is carried whole, so a seed means the same file whatever else
// changes here.
//
// Checked after each run: a completed run shows eight dump rows of 69 bytes,
// the hex of exactly the first 128 bytes, header lines and an extension text;
// a failed one shows one message and keeps only a beginning of what a
// complete run shows; either opens the file once and leaves it closed;
// running again gives the same result.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_run.h"
#include "fuzz_check.h"

namespace {

using namespace tarvolin;

constexpr std::string_view Failure = "The disk was removed";

struct Input {
  unsigned Flags = 0;
  std::string Name;
  std::string Content;
};

// Takes what there is: a short input gives a short name or an empty file.
Input Decode(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Input input;
  if (!bytes.empty()) input.Flags = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0;
  const std::string_view rest = bytes.substr(std::min<std::size_t>(bytes.size(), 2));
  input.Name = rest.substr(0, length);
  input.Content = rest.substr(input.Name.size());
  return input;
}

struct Outcome {
  RecordingView View;
  AnalysisState State;
  int Operations = 0;
  int Opens = 0;
  bool LeftOpen = false;
};

bool Headless(const Input& input) { return (input.Flags & 0x80U) != 0; }

Outcome Run(const Input& input, bool withFailure) {
  MemoryFileAccess files(Headless(input) ? 0 : HeadLength);
  const std::string path = "C:\\FUZZ\\" + input.Name;
  if ((input.Flags & 0x10U) == 0) files.Add(path, input.Content);
  const unsigned failAt = input.Flags & 0x0FU;
  if (withFailure && failAt != 0)
    files.FailFromOperation(static_cast<int>(failAt) - 1, std::string(Failure));

  Outcome outcome;
  outcome.State.FilePath = path;
  if ((input.Flags & 0x20U) == 0) outcome.State.FileName = input.Name;
  AnalysisRun run{outcome.State, outcome.View, files};
  AnalyzeFile(run);
  outcome.Operations = files.Operations();
  outcome.Opens = files.Opens();
  outcome.LeftOpen = files.IsOpen();
  return outcome;
}

std::string HexOfSample(std::string_view content) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string hex;
  for (std::size_t k = 0; k < 128; ++k) {
    // Positions past the end read as 00.
    const auto byte = k < content.size() ? static_cast<unsigned char>(content[k]) : 0U;
    hex += Digits[byte >> 4U];
    hex += Digits[byte & 0x0FU];
    hex += ' ';
  }
  return hex;
}

template <typename Lines>
bool StartsWith(const Lines& whole, const Lines& part) {
  if (part.size() > whole.size()) return false;
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] != whole[i]) return false;
  }
  return true;
}

void CheckComplete(const Input& input, const Outcome& run) {
  const RecordingView& view = run.View;
  FUZZ_CHECK(!view.Busy);
  FUZZ_CHECK(view.Failures.empty());
  FUZZ_CHECK(run.Opens == 1 && !run.LeftOpen);
  if ((input.Flags & 0x10U) != 0) {
    FUZZ_CHECK(view.HeaderLines == std::vector<std::string>{"File doesn't exist"});
    FUZZ_CHECK(view.DumpRows.empty());
    FUZZ_CHECK(view.ExtensionText == "Unknown");
    FUZZ_CHECK(run.Operations == 1);
    return;
  }
  FUZZ_CHECK(run.State.HexText == HexOfSample(input.Content));
  FUZZ_CHECK(view.DumpRows.size() == 8);
  static constexpr std::string_view Labels[] = {"00", "10", "20", "30", "40", "50", "60", "70"};
  for (std::size_t row = 0; row < view.DumpRows.size(); ++row) {
    FUZZ_CHECK(view.DumpRows[row].size() == 69);
    FUZZ_CHECK(std::string_view(view.DumpRows[row]).substr(0, 2) == Labels[row]);
  }
  // The chain always ends in a row, and no row says the file is missing.
  FUZZ_CHECK(!view.HeaderLines.empty());
  for (const std::string& line : view.HeaderLines) FUZZ_CHECK(line != "File doesn't exist");
  FUZZ_CHECK(!view.ExtensionText.empty());
  // The open's head serves nearly every read: beyond it a run reads at most
  // the new header of an executable, or asks the length. Without a head it
  // reads the sample and at most three windows (the DOS branch) besides the
  // open; more would mean a loop.
  FUZZ_CHECK(run.Operations >= 1 && run.Operations <= (Headless(input) ? 5 : 2));
}

void CheckSame(const Outcome& a, const Outcome& b) {
  FUZZ_CHECK(a.View.HeaderLines == b.View.HeaderLines);
  FUZZ_CHECK(a.View.DumpRows == b.View.DumpRows);
  FUZZ_CHECK(a.View.ExtensionText == b.View.ExtensionText);
  FUZZ_CHECK(a.View.Failures == b.View.Failures);
  FUZZ_CHECK(a.State.HexText == b.State.HexText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input input = Decode(data, size);

  const Outcome complete = Run(input, false);
  CheckComplete(input, complete);
  CheckSame(complete, Run(input, false));

  const unsigned failAt = input.Flags & 0x0FU;
  if (failAt == 0) return 0;
  const Outcome failed = Run(input, true);
  const RecordingView& view = failed.View;
  FUZZ_CHECK(!view.Busy);
  FUZZ_CHECK(failed.Opens == 1 && !failed.LeftOpen);
  if (static_cast<int>(failAt) > complete.Operations) {
    // The failure was armed beyond the last operation the run makes.
    CheckSame(complete, failed);
    return 0;
  }
  // The run stops at the failing operation: one message, the extension not
  // yet described, and only a beginning of what the complete run showed.
  FUZZ_CHECK(view.Failures == std::vector<std::string>{std::string(Failure)});
  FUZZ_CHECK(view.ExtensionText == "Unknown");
  FUZZ_CHECK(view.DumpRows.empty() || view.DumpRows == complete.View.DumpRows);
  FUZZ_CHECK(StartsWith(complete.View.HeaderLines, view.HeaderLines));
  return 0;
}
