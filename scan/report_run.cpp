#include "scan/report_run.h"

#include "common/path_name.h"
#include "scan/record_verdict.h"

namespace tarvolin::scan {

namespace {

// The outputs of a run, written straight into the report.
class ReportView final : public AnalysisView {
 public:
  explicit ReportView(FileReport& report) : report_(report) {}

  void ClearHeaderLines() override { report_.Header.clear(); }
  void AppendHeaderLine(std::string_view line) override { report_.Header.push_back(line); }
  void SetExtensionText(std::string_view text) override { report_.Extension.assign(text); }
  void ClearDumpRows() override { report_.Dump.clear(); }
  void AppendDumpRow(std::string_view row) override { report_.Dump.push_back(row); }
  void ShowDumpOf(std::string_view sample, std::string_view hexText) override {
    if (sample.size() != DumpedBytes) {
      AnalysisView::ShowDumpOf(sample, hexText);
      return;
    }
    report_.Dump.ShowSample(sample);
  }
  void ShowBusyPointer() override {}
  void ShowDefaultPointer() override {}
  void ShowFailure(std::string_view description) override { report_.Fail(description); }

 private:
  FileReport& report_;
};

}  // namespace

void AnalyzeInto(AnalysisState& state, FileAccess& files, std::string_view path, FileReport& report,
                 FurtherReading* further) {
  state.FilePath.assign(path);
  // As if the file had been chosen in a file list: the name after the last "/".
  state.FileName.assign(LastPathComponent(path));
  report.Path.assign(path);
  report.End = Outcome::Analysed;
  report.Error.clear();
  ReportView view(report);
  AnalysisRun run{state, view, files};
  const AnalysisEnd end = further ? AnalyzeFile(run, *further) : AnalyzeFile(run);
  report.HeaderFormat = state.HeaderFormat;
  if (end == AnalysisEnd::Missing) report.End = Outcome::Missing;
  if (end == AnalysisEnd::Directory) report.End = Outcome::Directory;
}

}  // namespace tarvolin::scan
