#include <array>

#include "analysis/analysis_run.h"
#include "analysis/dump.h"
#include "identify/extension/describe_extension.h"
#include "identify/header/context.h"
#include "identify/header/identify_header.h"

namespace tarvolin {

namespace {

constexpr std::size_t SampleLength = 128;

// Shows the busy pointer for as long as the run lasts, on every way out.
class BusyPointer {
 public:
  explicit BusyPointer(AnalysisView& view) : view_(view) { view_.ShowBusyPointer(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
  ~BusyPointer() { view_.ShowDefaultPointer(); }

 private:
  AnalysisView& view_;
};

// Closes the run's file on every way out.
class ClosesFile {
 public:
  explicit ClosesFile(FileAccess& files) : files_(files) {}
  ClosesFile(const ClosesFile&) = delete;
  ClosesFile& operator=(const ClosesFile&) = delete;
  ~ClosesFile() { files_.Close(); }

 private:
  FileAccess& files_;
};

// The header chain's windows and length, from the run's open file.
class OpenFileReader final : public WindowReader {
 public:
  explicit OpenFileReader(FileAccess& files) : files_(files) {}

  std::string_view ReadBytes(std::uint64_t offset, std::size_t count) override {
    // No caller asks for more than the sample at once.
    if (count > window_.size()) throw AnalysisFailure("Window too large");
    files_.ReadAt(offset, {window_.data(), count});
    return {window_.data(), count};
  }
  std::uint64_t FileLength() override { return files_.FileLength(); }

 private:
  FileAccess& files_;
  std::array<char, SampleLength> window_{};
};

// The header lines go to the view as they come.
class HeaderLineSink final : public LineSink {
 public:
  explicit HeaderLineSink(AnalysisView& view) : view_(view) {}
  void AppendLine(std::string_view line) override { view_.AppendHeaderLine(line); }

 private:
  AnalysisView& view_;
};

void TakeSample(AnalysisState& state, WindowReader& reader, AnalysisView& view) {
  state.Sample.assign(reader.ReadBytes(0, SampleLength));
  WriteHexText(state.Sample, state.HexText);
  view.ShowDumpOf(state.Sample, state.HexText);
}

AnalysisEnd AnalyzeFileWith(AnalysisRun& run, FurtherReading* further) {
  BusyPointer busy(run.View);
  AnalysisState& state = run.State;
  try {
    state.HexText.clear();
    state.Sample.clear();
    state.Window.clear();
    state.HeaderFormat = nullptr;
    run.View.SetExtensionText("Unknown");
    run.View.ClearHeaderLines();
    run.View.ClearDumpRows();
    ClosesFile closes(run.Files);
    const Opened opened = run.Files.Open(state.FilePath);
    if (opened != Opened::File) {
      run.View.AppendHeaderLine("File doesn't exist");
      return opened == Opened::Directory ? AnalysisEnd::Directory : AnalysisEnd::Missing;
    }
    OpenFileReader reader(run.Files);
    HeaderLineSink list1(run.View);
    TakeSample(state, reader, run.View);
    HeaderContext header{state, reader, list1};
    IdentifyHeader(header);
    const std::string_view extension = DescribeExtension(state.FilePath, state.FileName);
    if (!extension.empty()) run.View.SetExtensionText(extension);
    if (further) further->ReadOpenFile(run.Files, state);
    return AnalysisEnd::Analyzed;
  } catch (const std::exception& failure) {
    // An AnalysisFailure of the file layer, or anything else (memory
    // exhausted, say): either ends the run in the one message box rather
    // than taking the program down.
    run.View.ShowFailure(failure.what());
    return AnalysisEnd::Failed;
  }
}

}  // namespace

AnalysisEnd AnalyzeFile(AnalysisRun& run) { return AnalyzeFileWith(run, nullptr); }

AnalysisEnd AnalyzeFile(AnalysisRun& run, FurtherReading& further) {
  return AnalyzeFileWith(run, &further);
}

}  // namespace tarvolin
