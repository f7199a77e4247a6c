#include "cli/scan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch.h"
#include "cli/report.h"
#include "cli/worker_thread.h"

namespace tarvolin::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Batches in flight at once, whatever the number of workers: this, not -j,
// bounds what a scan holds (see Batch for what one batch may hold). With
// fewer batches than workers some would never have work, so no more workers
// than this are started.
constexpr std::size_t BatchesInFlight = 128;

// Analyses every path of Batch and writes the reports it prints. Path is
// the worker's own buffer for one path at a time.
void Render(const ScanSettings& settings, Analyzer& analyzer, Batch& batch, std::string& path) {
  for (std::size_t k = 0; k < batch.Size(); ++k) {
    path.assign(batch.Path(k));
    const FileReport report = analyzer.Analyze(path);
    if (report.Missing || report.Error) ++batch.Unanalysed;
    if (report.Missing) {
      struct stat info {};
      if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        batch.DirectoryHints.push_back(path);
    }
    if (settings.MismatchOnly && !report.Mismatch) continue;
    switch (settings.Form) {
      case OutputForm::Json:
        AppendJson(batch.Output, report);
        batch.Output += '\n';
        break;
      case OutputForm::Line:
        AppendLine(batch.Output, report);
        batch.Output += settings.RecordEnd;
        break;
      case OutputForm::Long:
        AppendLong(batch.Output, report);
        break;
    }
  }
}

class Progress {
 public:
  explicit Progress(bool enabled) : enabled_(enabled), start_(Clock::now()), last_(start_) {}

  void Update(std::size_t files) {
    if (!enabled_) return;
    const auto now = Clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200))
      return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::fprintf(stderr, "\r\033[K%zu files, %.0f files/s", files, files / seconds);
    std::fflush(stderr);
    shown_ = true;
  }

  void Erase() {
    if (shown_) std::fputs("\r\033[K", stderr);
    shown_ = false;
  }

 private:
  bool enabled_;
  bool shown_ = false;
  Clock::time_point start_;
  Clock::time_point last_;
};

class Printer {
 public:
  Printer(std::FILE* out, Diagnostics& diagnostics, Progress& progress, ScanTotals& totals)
      : out_(out), diagnostics_(diagnostics), progress_(progress), totals_(totals) {}

  void Print(const Batch& batch) {
    for (const std::string& directory : batch.DirectoryHints) {
      progress_.Erase();
      std::fflush(out_);  // so the hint stands next to the lines around it
      diagnostics_.Hint(directory + " is a directory; use -r to scan what is in it");
    }
    std::fwrite(batch.Output.data(), 1, batch.Output.size(), out_);
    totals_.Files += batch.Size();
    totals_.Unanalysed += batch.Unanalysed;
    progress_.Update(totals_.Files);
  }

 private:
  std::FILE* out_;
  Diagnostics& diagnostics_;
  Progress& progress_;
  ScanTotals& totals_;
};

// Takes paths from Source until Batch is full; false when there were none.
bool Fill(PathSource& source, Batch& batch, std::string& path) {
  while (!batch.Full() && source.Next(path)) batch.Add(path);
  return !batch.Empty();
}

void ScanAlone(PathSource& source, const ScanSettings& settings, Printer& printer) {
  Analyzer analyzer;
  Batch batch;
  std::string path;
  while (Fill(source, batch, path)) {
    Render(settings, analyzer, batch, path);
    printer.Print(batch);
    batch.Clear();
  }
}

// The main thread fills a ring of batches in the order of the paths and
// prints them in that order; workers take the filled ones as they come and
// render them. A batch is refilled only once it has been printed, so at most
// the ring is in flight.
class WorkerPool {
 public:
  WorkerPool(const ScanSettings& settings, Printer& printer)
      : settings_(settings),
        printer_(printer),
        ring_(BatchesInFlight),
        workerLimit_(std::min<std::size_t>(std::max(settings.Jobs, 1U), BatchesInFlight)) {}
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  ~WorkerPool() { Finish(); }

  void Run(PathSource& source) {
    std::string path;
    for (std::uint64_t next = 0;; ++next) {
      Slot& slot = ring_[next % ring_.size()];
      // The slot's last batch is printed before the slot is refilled.
      if (next >= ring_.size()) PrintThrough(next - ring_.size() + 1);
      slot.Batch.Clear();
      if (!Fill(source, slot.Batch, path)) break;
      Publish(slot);
    }
    PrintThrough(published_);
  }

 private:
  struct Slot {
    cli::Batch Batch;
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
      workers_.emplace_back([this] { Work(); });
    }
  }

  // Prints, in order, every batch before the one numbered End.
  void PrintThrough(std::uint64_t end) {
    for (; printed_ < end; ++printed_) {
      Slot& slot = ring_[printed_ % ring_.size()];
      slot.Rendered.wait(false, std::memory_order_acquire);
      printer_.Print(slot.Batch);
    }
  }

  void Work() {
    PrepareWorkerThread();
    Analyzer analyzer;
    std::string path;
    while (Slot* slot = Take()) {
      Render(settings_, analyzer, slot->Batch, path);
      slot->Rendered.store(true, std::memory_order_release);
      slot->Rendered.notify_one();
    }
  }

  // The oldest batch no worker has taken, or null once the scan is over.
  Slot* Take() {
    std::unique_lock lock(mutex_);
    workAvailable_.wait(lock, [&] { return finished_ || taken_ < published_; });
    if (taken_ == published_) return nullptr;
    return &ring_[taken_++ % ring_.size()];
  }

  void Finish() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    workAvailable_.notify_all();
    workers_.clear();  // joins them
  }

  const ScanSettings& settings_;
  Printer& printer_;
  std::vector<Slot> ring_;
  const std::size_t workerLimit_;
  std::uint64_t printed_ = 0;  // of the main thread only
  std::mutex mutex_;
  std::condition_variable workAvailable_;
  std::uint64_t published_ = 0;  // written under mutex_, by the main thread
  std::uint64_t taken_ = 0;      // under mutex_
  bool finished_ = false;        // under mutex_
  std::vector<std::jthread> workers_;
};

}  // namespace

ScanTotals Scan(PathSource& source, const ScanSettings& settings, Diagnostics& diagnostics,
                std::FILE* out) {
  ScanTotals totals;
  Progress progress(settings.Progress);
  Printer printer(out, diagnostics, progress, totals);
  if (settings.Jobs <= 1) {
    ScanAlone(source, settings, printer);
  } else {
    WorkerPool(settings, printer).Run(source);
  }
  progress.Erase();
  std::fflush(out);
  return totals;
}

}  // namespace tarvolin::cli
