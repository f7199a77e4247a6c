#include "scan/summary.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "scan/escape.h"

namespace tarvolin::scan {

namespace {

using Entry = std::pair<std::string, std::size_t>;

std::vector<Entry> ByCount(const Tally& tally) {
  std::vector<Entry> entries(tally.Verdicts.begin(), tally.Verdicts.end());
  // The map gives byte order, which a stable sort keeps among equal counts.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.second > b.second; });
  return entries;
}

std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

}  // namespace

void Tally::Count(const FileReport& report) {
  ++Files;
  if (report.Type.Mismatch) ++Mismatches;
  if (!report.Analysed()) {
    ++Failed;
    return;
  }
  if (report.Typed()) {
    ++Verdicts[report.Type.Mime];
  } else if (report.HeaderFormat != nullptr) {
    ++Verdicts[std::string(report.HeaderFormat->Id)];
  } else if (!report.Header.empty()) {
    ++Verdicts[report.Header.front()];
  }
}

void Tally::Merge(const Tally& other) {
  Files += other.Files;
  Mismatches += other.Mismatches;
  Failed += other.Failed;
  for (const auto& [verdict, count] : other.Verdicts) Verdicts[verdict] += count;
}

void AppendSummaryText(std::string& out, const Tally& tally) {
  out += "Summary: " + Counted(tally.Files, "file", "files") + ", " +
         Counted(tally.Mismatches, "mismatch", "mismatches") + ", " + std::to_string(tally.Failed) +
         " failed\n";
  const std::vector<Entry> entries = ByCount(tally);
  const std::size_t width = entries.empty() ? 1 : std::to_string(entries.front().second).size();
  for (const auto& [verdict, count] : entries) {
    const std::string number = std::to_string(count);
    out += std::string(2 + width - number.size(), ' ');
    out += number;
    out += "  ";
    AppendTerminalWindows1252(out, verdict);
    out += '\n';
  }
}

void AppendSummaryJson(std::string& out, const Tally& tally) {
  out += "{\"summary\": {\"files\": " + std::to_string(tally.Files) +
         ", \"mismatches\": " + std::to_string(tally.Mismatches) +
         ", \"failed\": " + std::to_string(tally.Failed) + ", \"verdicts\": [";
  bool first = true;
  for (const auto& [verdict, count] : ByCount(tally)) {
    if (!first) out += ", ";
    first = false;
    out += "{\"verdict\": ";
    AppendJsonWindows1252(out, verdict);
    out += ", \"count\": " + std::to_string(count) + '}';
  }
  out += "]}}";
}

}  // namespace tarvolin::scan
