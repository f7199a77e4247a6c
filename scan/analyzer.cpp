#include "scan/analyzer.h"

#include <fcntl.h>
#include <unistd.h>

#include "common/path_name.h"
#include "scan/record_verdict.h"
#include "scan/standard_input.h"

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
  void ShowFailure(std::string_view description) override { report_.Error = description; }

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
  report.Error.reset();
  ReportView view(report);
  AnalysisRun run{state, view, files};
  const AnalysisEnd end = further ? AnalyzeFile(run, *further) : AnalyzeFile(run);
  report.HeaderFormat = state.HeaderFormat;
  report.Missing = end == AnalysisEnd::Missing || end == AnalysisEnd::Directory;
  report.Directory = end == AnalysisEnd::Directory;
  JudgeNameByHeader(report);
}

Analyzer::Analyzer(const StandardInput* standardInput, const magic::MimeDatabase* names,
                   const ContainerSettings& containers)
    : files_(names != nullptr ? magic::MagicHeadLength : HeadLength),
      standardInput_(standardInput),
      names_(names),
      containers_(containers) {
  if (names_ == nullptr) return;
  try {
    magic_ = std::make_unique<magic::MagicLibrary>();
  } catch (const std::exception& failure) {
    // Told for each file of this worker, rather than taking the scan down.
    magicFailure_ = failure.what();
  }
}

void Analyzer::AskMagic(FileReport& report, std::string_view head) {
  report.MagicAsked = true;
  report.Magic.reset();
  if (report.Missing || report.Error) return;
  if (!magic_) {
    report.Error = magicFailure_;
    return;
  }
  report.Magic = magic_->Describe(head);
  // Given no bytes, libmagic says application/x-empty; given an empty file
  // (a run that read nothing), it says inode/x-empty, as file(1) prints.
  if (report.Magic && head.empty() && report.Magic->Mime == "application/x-empty") {
    report.Magic->Mime = "inode/x-empty";
  }
  JudgeNameByMagic(report, *names_, state_.FileName);
}

void Analyzer::JudgeByContainer() {
  // The database is loaded on the first container only, where --magic has
  // not loaded it already.
  if (!report_.Container.Found()) return;
  JudgeNameByContainer(report_, names_ != nullptr ? *names_ : SystemMimeDatabase(),
                       state_.FileName);
}

Analyzer::~Analyzer() {
  if (directory_ >= 0) ::close(directory_);
}

void Analyzer::HoldDirectory(std::string_view prefix) {
  if (directory_ >= 0) ::close(directory_);
  held_.assign(prefix);
  // O_PATH: the descriptor serves look-ups only, so nothing is read and no
  // permission beyond the search the paths need anyway is asked for.
  directory_ = ::open(held_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (directory_ < 0) held_.clear();
  files_.LookUpIn(directory_, held_);
}

const FileReport& Analyzer::Analyze(std::string_view path, const Listing& listing) {
  const std::size_t headLength = names_ != nullptr ? magic::MagicHeadLength : HeadLength;
  containers_.Prepare(report_, memberRecords_);
  if (listing.Directory) {
    const int directory = HasOwnDescriptorTable() ? walked_.DescriptorOf(listing.Directory)
                                                  : listing.Directory->Descriptor();
    files_.OpenAsListed({directory, listing.Directory->Device(), listing.Inode,
                         listing.FollowedLink, listing.ListedRegular});
  }
  if (listing.Directory || standardInput_ == nullptr || path != StandardInputPath) {
    AnalyzeInto(state_, files_, path, report_, &containers_);
    JudgeByContainer();
    // The head the run read stays after the run, as long as the file was.
    if (names_ != nullptr) AskMagic(report_, files_.Head());
    return report_;
  }
  // A pipe cannot be read twice or at an offset, so its start, as held in
  // memory, stands for the file.
  MemoryFileAccess data(headLength);
  data.Add(std::string(path), standardInput_->Data);
  if (standardInput_->Error) data.FailFromOperation(0, *standardInput_->Error);
  AnalyzeInto(state_, data, path, report_, &containers_);
  JudgeByContainer();
  if (names_ != nullptr) AskMagic(report_, data.Head());
  return report_;
}

FileReport AnalyzeWith(AnalysisState& state, FileAccess& files, std::string_view path) {
  FileReport report;
  ContainerReading containers(ContainerSettings{});
  containers.Prepare(report, nullptr);
  AnalyzeInto(state, files, path, report, &containers);
  if (report.Container.Found()) JudgeNameByContainer(report, SystemMimeDatabase(), state.FileName);
  return report;
}

}  // namespace tarvolin::scan
