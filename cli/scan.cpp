#include "cli/scan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/csv.h"
#include "cli/report.h"

namespace tarvolin::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Paths handed to a worker together, and what it made of them.
struct Batch {
  std::vector<std::string> Paths;
  std::string Output;
  std::size_t Unanalysed = 0;
  std::size_t Mismatches = 0;
  Tally Counts;
  std::vector<std::string> DirectoryHints;
  bool Done = false;
};

constexpr std::size_t BatchSize = 64;

void Render(const ScanSettings& settings, Analyzer& analyzer, Batch& batch) {
  for (const std::string& path : batch.Paths) {
    const FileReport report = analyzer.Analyze(path);
    if (report.Missing || report.Error) ++batch.Unanalysed;
    if (report.Mismatch) ++batch.Mismatches;
    if (settings.Summary) batch.Counts.Count(report);
    if (report.Missing) {
      struct stat info {};
      if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        batch.DirectoryHints.push_back(path);
    }
    if (settings.MismatchOnly && !report.Mismatch) continue;
    switch (settings.Form) {
      case OutputForm::Json:
        AppendJson(batch.Output, report, settings.Style);
        batch.Output += '\n';
        break;
      case OutputForm::Line:
        AppendLine(batch.Output, report, settings.Style);
        batch.Output += settings.RecordEnd;
        break;
      case OutputForm::Long:
        AppendLong(batch.Output, report, settings.Style);
        break;
      case OutputForm::Csv:
        AppendCsv(batch.Output, report);
        break;
      case OutputForm::Nothing:
        break;
    }
  }
  batch.Done = true;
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
    totals_.Files += batch.Paths.size();
    totals_.Unanalysed += batch.Unanalysed;
    totals_.Mismatches += batch.Mismatches;
    totals_.Counts.Merge(batch.Counts);
    progress_.Update(totals_.Files);
  }

 private:
  std::FILE* out_;
  Diagnostics& diagnostics_;
  Progress& progress_;
  ScanTotals& totals_;
};

bool Fill(PathSource& source, Batch& batch) {
  std::string path;
  while (batch.Paths.size() < BatchSize && source.Next(path)) batch.Paths.push_back(path);
  return !batch.Paths.empty();
}

void ScanAlone(PathSource& source, const ScanSettings& settings, Printer& printer) {
  Analyzer analyzer(settings.Data);
  Batch batch;
  while (Fill(source, batch)) {
    Render(settings, analyzer, batch);
    printer.Print(batch);
    batch = Batch{};
  }
}

// Workers take batches from a queue; the printer waits for the oldest batch,
// so output keeps the order of the paths.
void ScanInParallel(PathSource& source, const ScanSettings& settings, Printer& printer) {
  std::mutex mutex;
  std::condition_variable workAvailable;
  std::condition_variable batchDone;
  std::deque<Batch*> queue;
  bool finished = false;

  std::vector<std::jthread> workers;
  for (unsigned i = 0; i < settings.Jobs; ++i) {
    workers.emplace_back([&] {
      Analyzer analyzer(settings.Data);
      while (true) {
        Batch* batch = nullptr;
        {
          std::unique_lock lock(mutex);
          workAvailable.wait(lock, [&] { return finished || !queue.empty(); });
          if (queue.empty()) return;
          batch = queue.front();
          queue.pop_front();
        }
        Batch result;
        result.Paths = std::move(batch->Paths);
        Render(settings, analyzer, result);
        {
          std::lock_guard lock(mutex);
          *batch = std::move(result);
        }
        batchDone.notify_all();
      }
    });
  }

  const std::size_t inFlightLimit = 4 * static_cast<std::size_t>(settings.Jobs);
  std::deque<std::unique_ptr<Batch>> inFlight;
  auto printOldest = [&] {
    std::unique_ptr<Batch> oldest = std::move(inFlight.front());
    inFlight.pop_front();
    {
      std::unique_lock lock(mutex);
      batchDone.wait(lock, [&] { return oldest->Done; });
    }
    printer.Print(*oldest);
  };

  while (true) {
    auto batch = std::make_unique<Batch>();
    if (!Fill(source, *batch)) break;
    {
      std::lock_guard lock(mutex);
      queue.push_back(batch.get());
    }
    workAvailable.notify_one();
    inFlight.push_back(std::move(batch));
    if (inFlight.size() >= inFlightLimit) printOldest();
  }
  while (!inFlight.empty()) printOldest();
  {
    std::lock_guard lock(mutex);
    finished = true;
  }
  workAvailable.notify_all();
}

}  // namespace

ScanTotals Scan(PathSource& source, const ScanSettings& settings, Diagnostics& diagnostics,
                std::FILE* out) {
  ScanTotals totals;
  Progress progress(settings.Progress);
  Printer printer(out, diagnostics, progress, totals);
  if (settings.Form == OutputForm::Csv)
    std::fwrite(CsvHeaderRow.data(), 1, CsvHeaderRow.size(), out);
  if (settings.Jobs <= 1) {
    ScanAlone(source, settings, printer);
  } else {
    ScanInParallel(source, settings, printer);
  }
  progress.Erase();
  if (settings.Summary) {
    std::string summary;
    if (settings.Form == OutputForm::Json) {
      AppendSummaryJson(summary, totals.Counts);
      summary += '\n';
    } else {
      AppendSummaryText(summary, totals.Counts);
    }
    std::fwrite(summary.data(), 1, summary.size(), out);
  }
  std::fflush(out);
  return totals;
}

}  // namespace tarvolin::cli
