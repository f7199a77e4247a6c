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

#include "cli/report.h"

namespace tarvolin::cli {

namespace {

using Clock = std::chrono::steady_clock;

// A line for standard error, told just before the record that starts at At
// in its batch's output, so that on a terminal it stands next to it.
struct Notice {
  std::size_t At = 0;
  std::string Message;
};

// Paths handed to a worker together, and what it made of them.
struct Batch {
  std::vector<std::string> Paths;
  std::string Output;
  std::size_t Unanalysed = 0;
  std::vector<Notice> Notices;
  bool Done = false;
};

constexpr std::size_t BatchSize = 64;

void Render(const ScanSettings& settings, Analyzer& analyzer, Batch& batch) {
  for (const std::string& path : batch.Paths) {
    const FileReport report = analyzer.Analyze(path);
    // Every path that was not analysed is told on standard error too, so that
    // a filtered run or a redirected output still says which ones failed.
    if (report.Missing || report.Error) {
      ++batch.Unanalysed;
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
  batch.Done = true;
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
    totals_.Files += batch.Paths.size();
    totals_.Unanalysed += batch.Unanalysed;
    progress_.Update(totals_.Files);
    return true;
  }

 private:
  Output& output_;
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
  Analyzer analyzer(settings.Magic);
  Batch batch;
  while (Fill(source, batch)) {
    Render(settings, analyzer, batch);
    if (!printer.Print(batch)) return;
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
      Analyzer analyzer(settings.Magic);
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
    return printer.Print(*oldest);
  };

  bool printing = true;
  while (printing) {
    auto batch = std::make_unique<Batch>();
    if (!Fill(source, *batch)) break;
    {
      std::lock_guard lock(mutex);
      queue.push_back(batch.get());
    }
    workAvailable.notify_one();
    inFlight.push_back(std::move(batch));
    if (inFlight.size() >= inFlightLimit) printing = printOldest();
  }
  while (printing && !inFlight.empty()) printing = printOldest();
  {
    std::lock_guard lock(mutex);
    finished = true;
    queue.clear();  // when the output failed: what no worker has taken is dropped
  }
  workAvailable.notify_all();
  workers.clear();  // joined before the batches they may still be filling go
}

}  // namespace

ScanTotals Scan(PathSource& source, const ScanSettings& settings, Diagnostics& diagnostics,
                Output& output) {
  ScanTotals totals;
  Progress progress(settings.Progress, settings.ProgressSharesTerminal);
  diagnostics.BeforeMessage = [&progress] { progress.Erase(); };
  Printer printer(output, diagnostics, progress, totals);
  if (settings.Jobs <= 1) {
    ScanAlone(source, settings, printer);
  } else {
    ScanInParallel(source, settings, printer);
  }
  diagnostics.BeforeMessage = nullptr;
  progress.Erase();
  output.Flush();
  return totals;
}

}  // namespace tarvolin::cli
