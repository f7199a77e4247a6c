// One AnalyzeFile per kind of file: over files held in memory (the analysis
// alone), over real files from a warm page cache (the analysis and its
// system calls), and as the command line reports them (plus the JSON).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "analysis/analysis_run.h"
#include "bench/fixtures.h"
#include "scan/analyzer.h"
#include "scan/json_record.h"

namespace {

using tarvolin::AnalysisRun;
using tarvolin::AnalysisState;
using tarvolin::FileAccess;
using tarvolin::RecordingView;
using tarvolin::bench::SampleFile;

void Analyze(benchmark::State& bench, FileAccess& files, const std::string& path,
             std::string_view name) {
  AnalysisState state;
  RecordingView view;
  AnalysisRun run{state, view, files};
  for (auto _ : bench) {
    state.FilePath = path;
    state.FileName = name;
    tarvolin::AnalyzeFile(run);
    benchmark::DoNotOptimize(view.HeaderLines.data());
    benchmark::ClobberMemory();
  }
  if (!view.Failures.empty()) bench.SkipWithError(view.Failures.front().c_str());
  if (view.DumpRows.empty()) bench.SkipWithError("the file was not found");
  bench.SetItemsProcessed(bench.iterations());
}

void AnalyzeInMemory(benchmark::State& bench, const SampleFile& file) {
  tarvolin::MemoryFileAccess files;
  const std::string path(file.Name);
  files.Add(path, file.Content);
  Analyze(bench, files, path, file.Name);
}

void AnalyzeOnDisk(benchmark::State& bench, const std::string& path, const SampleFile& file) {
  tarvolin::PosixFileAccess files;
  Analyze(bench, files, path, file.Name);
}

// What tarvolin-cli does for each path of a scan, JSON included.
void ReportAsJson(benchmark::State& bench, const std::string& path) {
  tarvolin::scan::Analyzer analyzer;
  std::string out;
  for (auto _ : bench) {
    out.clear();
    tarvolin::scan::AppendJson(out, analyzer.Analyze(path));
    benchmark::DoNotOptimize(out.data());
  }
  bench.SetItemsProcessed(bench.iterations());
}

// The sample files, written to a fresh directory and read once, so every
// later read comes from the page cache. Removed when the run ends.
class DiskFiles {
 public:
  DiskFiles() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tarvolin-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::system_error(errno, std::generic_category());
    directory_ = pattern;
    for (const SampleFile& file : tarvolin::bench::SampleFiles()) {
      std::ofstream(directory_ / file.Name, std::ios::binary) << file.Content;
      std::ifstream warm(directory_ / file.Name, std::ios::binary);
      std::string ignored((std::istreambuf_iterator<char>(warm)), std::istreambuf_iterator<char>());
    }
  }
  DiskFiles(const DiskFiles&) = delete;
  DiskFiles& operator=(const DiskFiles&) = delete;
  ~DiskFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  std::string PathOf(const SampleFile& file) const { return (directory_ / file.Name).string(); }

 private:
  std::filesystem::path directory_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The sample files are written to a scratch directory first, which can
  // fail (a full disk): said once, rather than ending in an abort.
  try {
    const DiskFiles disk;
    for (const SampleFile& file : tarvolin::bench::SampleFiles()) {
      const std::string kind(file.Kind);
      benchmark::RegisterBenchmark(("Memory/" + kind).c_str(), AnalyzeInMemory, file);
      benchmark::RegisterBenchmark(("Disk/" + kind).c_str(), AnalyzeOnDisk, disk.PathOf(file),
                                   file);
      benchmark::RegisterBenchmark(("Json/" + kind).c_str(), ReportAsJson, disk.PathOf(file));
    }
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "analyze_file_bench: %s\n", failure.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
