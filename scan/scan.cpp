#include "scan/scan.h"

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "scan/analyzer.h"
#include "scan/batch.h"
#include "scan/csv_record.h"
#include "scan/droid_record.h"
#include "scan/held_directory.h"
#include "scan/json_record.h"
#include "scan/line_record.h"
#include "scan/long_record.h"
#include "scan/ordered_worker_pool.h"
#include "scan/progress_line.h"

namespace tarvolin::scan {

namespace {

void AppendRecordText(const ScanSettings& settings, const FileReport& report, std::string& out,
                      bool member);

// Writes Report's record in the scan's form, counting it, unless --mismatch
// leaves it out.
void AppendRecord(const ScanSettings& settings, const FileReport& report, std::string& out,
                  std::size_t& mismatches, Tally& counts, Survey& survey, bool member) {
  if (report.Type.Mismatch) ++mismatches;
  if (settings.Summary) counts.Count(report);
  if (settings.Survey) survey.Count(report, member);
  if (settings.MismatchOnly && !report.Type.Mismatch) return;
  // A record is written whole or not at all: one cut short by a failure
  // (memory refused) would have the next glued onto it.
  const std::size_t before = out.size();
  try {
    AppendRecordText(settings, report, out, member);
  } catch (...) {
    out.resize(before);
    throw;
  }
}

void AppendRecordText(const ScanSettings& settings, const FileReport& report, std::string& out,
                      bool member) {
  switch (settings.Form) {
    case OutputForm::Json:
      AppendJson(out, report, settings.Style);
      out += '\n';
      break;
    case OutputForm::Line:
      AppendLine(out, report, settings.Style);
      out += settings.RecordEnd;
      break;
    case OutputForm::Long:
      AppendLong(out, report, settings.Style);
      break;
    case OutputForm::Csv:
      AppendCsv(out, report, settings.Style);
      break;
    case OutputForm::Droid:
      AppendDroid(out, report, member);
      break;
    case OutputForm::Nothing:
      break;
  }
}

// With --members: the records of an archive's members, made while the
// archive is read and told after its own record.
class PendingMembers final : public MemberRecords {
 public:
  PendingMembers(const ScanSettings& settings, Batch& batch, Tally& counts, Survey& survey)
      : settings_(settings), batch_(batch), counts_(counts), survey_(survey) {}

  void TakeMemberRecord(const FileReport& report) override {
    AppendRecord(settings_, report, records_, batch_.Mismatches, counts_, survey_, true);
  }
  // What one archive's members may hold in records before its own is told:
  // long names or many members would otherwise hold without bound.
  static constexpr std::size_t MostHeldBytes = std::size_t{32} << 20;
  std::string_view Refusal() const override {
    if (records_.size() < MostHeldBytes) return {};
    return "the members' records pass 32 MiB: the rest are not listed";
  }
  // Adds the records held to the batch's output, after the archive's.
  void Release() {
    batch_.Output += records_;
    records_.clear();
  }

 private:
  const ScanSettings& settings_;
  Batch& batch_;
  Tally& counts_;
  Survey& survey_;
  std::string records_;
};

// Analyses every path of Batch and writes the reports it prints, counting
// them in Counts for a summary; Counts is the worker's own.
void Render(const ScanSettings& settings, Analyzer& analyzer, Batch& batch, Tally& counts,
            Survey& survey) {
  PendingMembers members(settings, batch, counts, survey);
  analyzer.SetMemberRecords(settings.Containers.Members ? &members : nullptr);
  const std::uint64_t bytesBefore = analyzer.BytesRead();
  for (std::size_t k = 0; k < batch.Size(); ++k) {
    const Listing& listing = batch.Listing(k);
    // A file a walk found is opened from its directory, held by the walk.
    if (!listing.Directory) HoldDirectoryFor(analyzer, batch, k);
    const FileReport& report = analyzer.Analyze(batch.Path(k), listing);
    // Every path that was not analysed is told on standard error too, so that
    // a filtered run or a redirected output still says which ones failed.
    if (!report.Analysed()) {
      ++batch.Unanalyzed;
      const std::string& path = report.Path;
      std::string message = path;
      if (report.Failed()) {
        message += ": " + report.Error;
      } else if (report.End == Outcome::Directory) {
        message += " is a directory; use -r to scan what is in it";
      } else {
        message += ": File doesn't exist";
      }
      batch.Notices.push_back({batch.Output.size(), std::move(message)});
    }
    AppendRecord(settings, report, batch.Output, batch.Mismatches, counts, survey, false);
    members.Release();
    // A listing that stopped early is in the JSON and long records; the line
    // and CSV forms have no room for it, so it is told after the members.
    const bool recordTellsMembers =
        settings.Form == OutputForm::Json || settings.Form == OutputForm::Long;
    // A file read to its end for its digest that failed part-way is a file
    // not surveyed: told, and counted in the exit status.
    if (!report.HashProblem.empty()) {
      ++batch.Unanalyzed;
      batch.Notices.push_back({batch.Output.size(), report.Path +
                                                        ": cannot be read to its end "
                                                        "for its digest: " +
                                                        report.HashProblem});
    }
    if (!report.MembersProblem.empty() && !recordTellsMembers) {
      batch.Notices.push_back({batch.Output.size(),
                               report.Path + ": members not all listed: " + report.MembersProblem});
    }
  }
  analyzer.SetMemberRecords(nullptr);
  batch.BytesRead = analyzer.BytesRead() - bytesBefore;
}

class Printer {
 public:
  Printer(Output& output, Diagnostics& diagnostics, ProgressLine& progress, ScanTotals& totals,
          bool numbersRows)
      : output_(output),
        diagnostics_(diagnostics),
        progress_(progress),
        totals_(totals),
        numbersRows_(numbersRows) {}

  // False once the output has failed: the scan stops there.
  bool Print(const Batch& batch) {
    std::string_view records = batch.Output;
    // The DROID form's IDs follow the order of the output, which only the
    // printer knows: the rows get them here.
    notices_.clear();
    for (const Notice& notice : batch.Notices) notices_.push_back(notice.At);
    if (numbersRows_) {
      numbered_ = numbering_.Number(records, notices_);
      records = numbered_;
    }
    std::size_t written = 0;
    for (std::size_t k = 0; k < batch.Notices.size(); ++k) {
      const Notice& notice = batch.Notices[k];
      if (!progress_.WriteRecords(output_, records.substr(written, notices_[k] - written)))
        return false;
      written = notices_[k];
      // Flushed first, so the notice stands next to the records around it.
      if (!output_.Flush()) return false;
      diagnostics_.Hint(notice.Message);
    }
    if (!progress_.WriteRecords(output_, records.substr(written))) return false;
    totals_.Files += batch.Size();
    totals_.Unanalyzed += batch.Unanalyzed;
    totals_.Mismatches += batch.Mismatches;
    bytesRead_ += batch.BytesRead;
    progress_.Update(totals_.Files, bytesRead_);
    return true;
  }

 private:
  Output& output_;
  Diagnostics& diagnostics_;
  ProgressLine& progress_;
  ScanTotals& totals_;
  std::uint64_t bytesRead_ = 0;
  bool numbersRows_;
  DroidNumbering numbering_;
  std::string numbered_;
  std::vector<std::size_t> notices_;
};

// The summary in the form of the records: one last JSON object after JSON
// records, a table otherwise.
std::string SummaryIn(OutputForm form, const Tally& counts) {
  std::string summary;
  if (form == OutputForm::Json) {
    AppendSummaryJson(summary, counts);
    summary += '\n';
  } else {
    AppendSummaryText(summary, counts);
  }
  return summary;
}

// Takes paths from Source until Batch is full, or holds OneFile path when
// it is set; false when there were none. With --members each archive is a
// batch of its own, so that what a batch holds is one archive's records (at
// most the listing's limit of members), however many archives the scan has.
// The progress line learns how many paths there are once Source has no more.
// A walk's batch is handed on early once the directories held open are at
// their bound, so that printing it lets some go.
bool Fill(PathSource& source, Batch& batch, std::string& path, bool oneFile, std::size_t& taken,
          ProgressLine& progress) {
  batch.Clear();
  Listing listing;
  const bool walks = source.Walks();
  while (!batch.Full() && !(oneFile && !batch.Empty()) &&
         !(walks && !batch.Empty() && WalkedDirectory::Crowded())) {
    if (!source.Next(path, listing)) {
      progress.WalkDone(taken);
      break;
    }
    batch.Add(path, std::move(listing));
    ++taken;
  }
  return !batch.Empty();
}

// What one worker keeps from batch to batch: its analyzer, and what it
// counted for a summary.
struct Renderer {
  explicit Renderer(const ScanSettings& settings)
      : Analyzer(settings.Data, settings.Magic, settings.Containers, settings.Style.Hash) {
    Analyzer.TellCharset(settings.Charset);
    Analyzer.AskModel(settings.Deep);
    Analyzer.AskMagicTypeOnly(settings.MagicTypeOnly);
  }

  scan::Analyzer Analyzer;
  Tally Counts;
  Survey Surveyed;
};

}  // namespace

ScanTotals Scan(PathSource& source, const ScanSettings& settings, Diagnostics& diagnostics,
                Output& output) {
  ScanTotals totals;
  ProgressLine progress(settings.Progress, settings.ProgressSharesTerminal);
  diagnostics.BeforeMessage = [&progress] { progress.Erase(); };
  output.BeforeMessage = diagnostics.BeforeMessage;
  Printer printer(output, diagnostics, progress, totals, settings.Form == OutputForm::Droid);
  if (settings.Form == OutputForm::Droid) output.Write(DroidHeaderRow);
  if (settings.Form == OutputForm::Csv) {
    std::string header;
    AppendCsvHeader(header, settings.Style);
    output.Write(header);
  }
  // One renderer a worker, made on the worker's own thread; each adds what
  // it counted once the pool, and with it every worker, has ended.
  std::vector<std::unique_ptr<Renderer>> renderers;
  {
    std::string path;
    std::size_t taken = 0;
    if (source.Walks() && settings.Jobs > 1) WalkedDirectory::MakeRoomForWalk();
    OrderedWorkerPool<Batch> pool(
        // The files of a walk are opened from directories the walk holds
        // open: workers with tables of their own reach them through /proc,
        // and without it keep to the table that holds them.
        {.Workers = settings.Jobs <= 1 ? 0 : settings.Jobs,
         .PrivateDescriptorTables = !source.Walks() || WalkedDirectory::ReachableFromOwnTables()},
        [&](Batch& batch) {
          return Fill(source, batch, path, settings.Containers.Members, taken, progress);
        },
        [&](std::size_t worker, Batch& batch) {
          std::unique_ptr<Renderer>& renderer = renderers[worker];
          if (!renderer) renderer = std::make_unique<Renderer>(settings);
          Render(settings, renderer->Analyzer, batch, renderer->Counts, renderer->Surveyed);
        },
        [&](std::size_t worker) {
          if (renderers[worker]) renderers[worker]->Analyzer.CloseDescriptors();
        });
    renderers.resize(pool.Renderers());
    // While a walk holds as many directories open as it may, no more
    // batches are filled than one in flight: each printed lets its
    // directories go, so the walk waits for room rather than running out.
    const auto roomToFill = [&] { return !source.Walks() || !WalkedDirectory::Crowded(); };
    while (true) {
      pool.TopUp(roomToFill);
      Batch* batch = pool.Take();
      if (batch == nullptr || !printer.Print(*batch)) break;
      batch->Clear();
    }
  }
  for (const std::unique_ptr<Renderer>& renderer : renderers) {
    if (renderer) totals.Counts.Merge(renderer->Counts);
    if (renderer) totals.Surveyed.Merge(std::move(renderer->Surveyed));
  }
  totals.Surveyed.Settle();
  diagnostics.BeforeMessage = nullptr;
  output.BeforeMessage = nullptr;
  progress.Erase();
  if (settings.Summary) output.Write(SummaryIn(settings.Form, totals.Counts));
  output.Flush();
  return totals;
}

}  // namespace tarvolin::scan
