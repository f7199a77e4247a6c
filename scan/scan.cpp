#include "scan/scan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "scan/analyzer.h"
#include "scan/batch.h"
#include "scan/csv_record.h"
#include "scan/held_directory.h"
#include "scan/json_record.h"
#include "scan/line_record.h"
#include "scan/long_record.h"
#include "scan/worker_thread.h"

namespace tarvolin::scan {

namespace {

using Clock = std::chrono::steady_clock;

// Batches in flight at once: four a worker, so that each can run ahead of a
// slow one that holds up the printing, but never more than this, which, not
// -j, bounds what a scan holds (see Batch for what one batch may hold). With
// fewer batches than workers some would never have work, so no more workers
// than this are started.
constexpr std::size_t BatchesAWorker = 4;
constexpr std::size_t BatchesInFlight = 128;

// Writes Report's record in the scan's form, counting it, unless --mismatch
// leaves it out.
void AppendRecord(const ScanSettings& settings, const FileReport& report, std::string& out,
                  std::size_t& mismatches, Tally& counts) {
  if (report.Mismatch) ++mismatches;
  if (settings.Summary) counts.Count(report);
  if (settings.MismatchOnly && !report.Mismatch) return;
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
      AppendCsv(out, report);
      break;
    case OutputForm::Nothing:
      break;
  }
}

// With --members: the records of an archive's members, made while the
// archive is read and told after its own record.
class PendingMembers final : public MemberRecords {
 public:
  PendingMembers(const ScanSettings& settings, Batch& batch, Tally& counts)
      : settings_(settings), batch_(batch), counts_(counts) {}

  void TakeMemberRecord(const FileReport& report) override {
    AppendRecord(settings_, report, records_, batch_.Mismatches, counts_);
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
  std::string records_;
};

// Analyses every path of Batch and writes the reports it prints, counting
// them in Counts for a summary; Counts is the worker's own.
void Render(const ScanSettings& settings, Analyzer& analyzer, Batch& batch, Tally& counts) {
  PendingMembers members(settings, batch, counts);
  analyzer.SetMemberRecords(settings.Containers.Members ? &members : nullptr);
  for (std::size_t k = 0; k < batch.Size(); ++k) {
    HoldDirectoryFor(analyzer, batch, k);
    const FileReport& report = analyzer.Analyze(batch.Path(k));
    // Every path that was not analysed is told on standard error too, so that
    // a filtered run or a redirected output still says which ones failed.
    if (report.Missing || report.Error) {
      ++batch.Unanalyzed;
      const std::string& path = report.Path;
      std::string message = path;
      struct stat info {};
      if (report.Error) {
        message += ": " + *report.Error;
      } else if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        message += " is a directory; use -r to scan what is in it";
      } else {
        message += ": File doesn't exist";
      }
      batch.Notices.push_back({batch.Output.size(), std::move(message)});
    }
    AppendRecord(settings, report, batch.Output, batch.Mismatches, counts);
    members.Release();
  }
  analyzer.SetMemberRecords(nullptr);
}

// The progress line on standard error. When standard output is the same
// terminal, records are written with the line erased and it is drawn again
// after them, so that a record never starts inside it.
class Progress {
 public:
  Progress(bool enabled, bool sharesTerminal)
      : enabled_(enabled),
        sharesTerminal_(enabled && sharesTerminal),
        start_(Clock::now()),
        last_(start_) {}

  void Update(std::size_t files) {
    files_ = files;
    if (!enabled_) return;
    const auto now = Clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200))
      return;
    last_ = now;
    Draw();
  }

  void Erase() {
    if (shown_) std::fputs("\r\033[K", stderr);
    shown_ = false;
  }

  // Writes records under the line: erased first and drawn again afterwards
  // when both share the terminal.
  bool WriteRecords(Output& output, std::string_view records) {
    if (records.empty()) return !output.Failed();
    if (!sharesTerminal_ || !drawn_) return output.Write(records);
    Erase();
    const bool written = output.Write(records) && output.Flush();
    if (written) Draw();
    return written;
  }

 private:
  void Draw() {
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    std::fprintf(stderr, "\r\033[K%zu files, %.0f files/s", files_, files_ / seconds);
    std::fflush(stderr);
    shown_ = true;
    drawn_ = true;
  }

  bool enabled_;
  bool sharesTerminal_;
  bool shown_ = false;
  bool drawn_ = false;
  std::size_t files_ = 0;
  Clock::time_point start_;
  Clock::time_point last_;
};

class Printer {
 public:
  Printer(Output& output, Diagnostics& diagnostics, Progress& progress, ScanTotals& totals)
      : output_(output), diagnostics_(diagnostics), progress_(progress), totals_(totals) {}

  // False once the output has failed: the scan stops there.
  bool Print(const Batch& batch) {
    const std::string_view records = batch.Output;
    std::size_t written = 0;
    for (const Notice& notice : batch.Notices) {
      if (!progress_.WriteRecords(output_, records.substr(written, notice.At - written)))
        return false;
      written = notice.At;
      // Flushed first, so the notice stands next to the records around it.
      if (!output_.Flush()) return false;
      diagnostics_.Hint(notice.Message);
    }
    if (!progress_.WriteRecords(output_, records.substr(written))) return false;
    totals_.Files += batch.Size();
    totals_.Unanalyzed += batch.Unanalyzed;
    totals_.Mismatches += batch.Mismatches;
    progress_.Update(totals_.Files);
    return true;
  }

 private:
  Output& output_;
  Diagnostics& diagnostics_;
  Progress& progress_;
  ScanTotals& totals_;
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

// Takes paths from Source until Batch is full; false when there were none.
bool Fill(PathSource& source, Batch& batch, std::string& path) {
  while (!batch.Full() && source.Next(path)) batch.Add(path);
  return !batch.Empty();
}

void ScanAlone(PathSource& source, const ScanSettings& settings, Printer& printer, Tally& counts) {
  Analyzer analyzer(settings.Data, settings.Magic, settings.Containers);
  Batch batch;
  std::string path;
  while (Fill(source, batch, path)) {
    Render(settings, analyzer, batch, counts);
    if (!printer.Print(batch)) return;
    batch.Clear();
  }
}

// The main thread fills a ring of batches in the order of the paths and
// prints them in that order; workers take the filled ones as they come and
// render them. A batch is refilled only once it has been printed, so at most
// the ring is in flight.
class WorkerPool {
 public:
  // Each worker adds what it counted to Counts as it ends.
  WorkerPool(const ScanSettings& settings, Printer& printer, Tally& counts)
      : settings_(settings),
        printer_(printer),
        counts_(counts),
        workerLimit_(std::min<std::size_t>(std::max(settings.Jobs, 1U), BatchesInFlight)),
        ring_(std::min(BatchesInFlight, BatchesAWorker * workerLimit_)) {}
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  ~WorkerPool() { Finish(); }

  // False when the output failed; the scan stopped there.
  bool Run(PathSource& source) {
    std::string path;
    for (std::uint64_t next = 0;; ++next) {
      Slot& slot = ring_[next % ring_.size()];
      // The slot's last batch is printed before the slot is refilled.
      if (next >= ring_.size() && !PrintThrough(next - ring_.size() + 1)) return false;
      slot.Batch.Clear();
      if (!Fill(source, slot.Batch, path)) break;
      Publish(slot);
    }
    return PrintThrough(published_);
  }

 private:
  struct Slot {
    scan::Batch Batch;
    std::atomic<bool> Rendered = false;
  };

  void Publish(Slot& slot) {
    slot.Rendered.store(false, std::memory_order_relaxed);
    {
      std::lock_guard lock(mutex_);
      ++published_;
    }
    workAvailable_.notify_one();
    // A worker more while there are batches for it, so a short scan starts
    // only the workers it can use.
    if (workers_.size() < workerLimit_ && workers_.size() < published_) {
      try {
        workers_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        // The system refused a thread (a limit on processes or on memory):
        // the scan goes on with the workers it has, or on this thread alone.
        workerLimit_ = workers_.size();
      }
    }
  }

  // Prints, in order, every batch before the one numbered End; false when
  // the output failed.
  bool PrintThrough(std::uint64_t end) {
    for (; printed_ < end; ++printed_) {
      Slot& slot = ring_[printed_ % ring_.size()];
      if (workers_.empty()) RenderHere();
      slot.Rendered.wait(false, std::memory_order_acquire);
      if (!printer_.Print(slot.Batch)) return false;
    }
    return true;
  }

  void Work() {
    PrepareWorkerThread();
    Analyzer analyzer(settings_.Data, settings_.Magic, settings_.Containers);
    Tally counts;
    while (Slot* slot = Take()) {
      Render(settings_, analyzer, slot->Batch, counts);
      slot->Rendered.store(true, std::memory_order_release);
      slot->Rendered.notify_one();
    }
    std::lock_guard lock(mutex_);
    counts_.Merge(counts);
  }

  // Without a worker, batches are taken, oldest first, by the main thread.
  void RenderHere() {
    Slot* slot = Take();
    if (slot == nullptr) return;
    if (!analyzer_) analyzer_.emplace(settings_.Data, settings_.Magic);
    Tally counts;
    Render(settings_, *analyzer_, slot->Batch, counts);
    slot->Rendered.store(true, std::memory_order_release);
    std::lock_guard lock(mutex_);
    counts_.Merge(counts);
  }

  // The oldest batch no worker has taken, or null once the scan is over.
  Slot* Take() {
    std::unique_lock lock(mutex_);
    workAvailable_.wait(lock, [&] { return finished_ || taken_ < published_; });
    if (taken_ == published_) return nullptr;
    return &ring_[taken_++ % ring_.size()];
  }

  // Ends the workers once they are through with what they took; what none
  // has taken (when the output failed) is dropped.
  void Finish() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
      taken_ = published_;
    }
    workAvailable_.notify_all();
    workers_.clear();  // joins them
  }

  const ScanSettings& settings_;
  Printer& printer_;
  Tally& counts_;            // under mutex_
  std::size_t workerLimit_;  // of the main thread only
  std::vector<Slot> ring_;
  std::uint64_t printed_ = 0;  // of the main thread only
  std::mutex mutex_;
  std::condition_variable workAvailable_;
  std::uint64_t published_ = 0;  // written under mutex_, by the main thread
  std::uint64_t taken_ = 0;      // under mutex_
  bool finished_ = false;        // under mutex_
  std::vector<std::jthread> workers_;
  std::optional<Analyzer> analyzer_;  // the main thread's, when no worker could start
};

}  // namespace

ScanTotals Scan(PathSource& source, const ScanSettings& settings, Diagnostics& diagnostics,
                Output& output) {
  ScanTotals totals;
  Progress progress(settings.Progress, settings.ProgressSharesTerminal);
  diagnostics.BeforeMessage = [&progress] { progress.Erase(); };
  output.BeforeMessage = diagnostics.BeforeMessage;
  Printer printer(output, diagnostics, progress, totals);
  if (settings.Form == OutputForm::Csv) {
    output.Write(settings.Magic != nullptr ? CsvMagicHeaderRow : CsvHeaderRow);
  }
  if (settings.Jobs <= 1) {
    ScanAlone(source, settings, printer, totals.Counts);
  } else {
    WorkerPool(settings, printer, totals.Counts).Run(source);  // its workers end with it
  }
  diagnostics.BeforeMessage = nullptr;
  output.BeforeMessage = nullptr;
  progress.Erase();
  if (settings.Summary) output.Write(SummaryIn(settings.Form, totals.Counts));
  output.Flush();
  return totals;
}

}  // namespace tarvolin::scan
