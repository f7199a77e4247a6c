#include "scan/report_page.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "scan/escape.h"
#include "scan/number_text.h"

namespace tarvolin::scan {

namespace {

// Text for HTML: made visible first (controls, bidirectional overrides and
// bytes that are not UTF-8 become \xNN, as on a terminal), then escaped.
void AppendHtml(std::string& out, std::string_view text) {
  for (const char c : TerminalSafe(text)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

// Windows-1252 text (the header lines, the extension text), for HTML.
void AppendHtmlWindows1252(std::string& out, std::string_view bytes) {
  std::string utf8;
  AppendTerminalWindows1252(utf8, bytes);
  AppendHtml(out, utf8);
}

std::string Html(std::string_view text) {
  std::string out;
  AppendHtml(out, text);
  return out;
}

// Bytes in the largest unit that keeps a number of at least 1, one decimal.
std::string Bytes(std::uint64_t bytes) {
  if (bytes < 1024) return Grouped(bytes) + (bytes == 1 ? " byte" : " bytes");
  return InBinaryUnits(bytes);
}

struct Bar {
  std::string Label;  // plain text
  std::uint64_t Value = 0;
  std::string Note;  // after the bar: the count, and bytes where known
};

// A chart of horizontal bars, one row each, as wide as the page allows and as
// tall as its rows: labels on the left (cut with an ellipsis past 40
// characters, whole in the bar's tooltip), the bars scaled to the largest,
// the figures after each bar.
void AppendBarChart(std::string& out, std::string_view title, const std::vector<Bar>& bars) {
  constexpr int Row = 20;
  constexpr int LabelWidth = 300;
  constexpr int BarWidth = 360;
  constexpr int Width = LabelWidth + BarWidth + 220;
  const int height = Row * static_cast<int>(std::max<std::size_t>(bars.size(), 1)) + 4;
  std::uint64_t largest = 1;
  for (const Bar& bar : bars) largest = std::max(largest, bar.Value);
  out += "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         std::to_string(Width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
         std::to_string(Width) + ' ' + std::to_string(height) + "\" role=\"img\" aria-label=\"";
  AppendHtml(out, title);
  out += "\">\n";
  if (bars.empty()) out += "<text x=\"0\" y=\"15\">none</text>\n";
  int y = 0;
  for (const Bar& bar : bars) {
    std::string label = bar.Label;
    if (label.size() > 40) {
      // Cut at a character's start, never inside one.
      std::size_t cut = 39;
      while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xC0U) == 0x80U) --cut;
      label = label.substr(0, cut) + "\xE2\x80\xA6";
    }
    const auto length =
        static_cast<int>(static_cast<double>(BarWidth) * static_cast<double>(bar.Value) /
                         static_cast<double>(largest));
    out += "<g><title>";
    AppendHtml(out, bar.Label);
    out += ": ";
    AppendHtml(out, bar.Note);
    out += "</title><text x=\"" + std::to_string(LabelWidth - 6) + "\" y=\"" +
           std::to_string(y + 14) + "\" text-anchor=\"end\">";
    AppendHtml(out, label);
    out += "</text><rect x=\"" + std::to_string(LabelWidth) + "\" y=\"" + std::to_string(y + 3) +
           "\" width=\"" + std::to_string(std::max(length, bar.Value > 0 ? 1 : 0)) +
           "\" height=\"" + std::to_string(Row - 6) + "\"/><text x=\"" +
           std::to_string(LabelWidth + length + 6) + "\" y=\"" + std::to_string(y + 14) + "\">";
    AppendHtml(out, bar.Note);
    out += "</text></g>\n";
    y += Row;
  }
  out += "</svg>\n";
}

// "1 mismatch", "2 mismatches".
std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
  return Grouped(count) + ' ' + std::string(count == 1 ? one : many);
}

std::string FilesAndBytes(std::size_t files, std::uint64_t bytes) {
  return Counted(files, "file", "files") + ", " + Bytes(bytes);
}

// "and 12 more", under a list that shows only its first entries.
void AppendLeftOut(std::string& out, std::size_t shown, std::size_t total) {
  if (total > shown) {
    out += "<p class=\"more\">The first " + Grouped(shown) + " by path of " + Grouped(total) +
           "; " + Grouped(total - shown) + " more are not listed.</p>\n";
  }
}

constexpr std::string_view Style = R"(<style>
body { font: 14px/1.4 "DejaVu Sans", sans-serif; margin: 24px; color: #1b1b1b; background: #fff; }
h1 { font-size: 22px; } h2 { font-size: 18px; margin-top: 32px; border-bottom: 1px solid #ccc; }
table { border-collapse: collapse; margin: 8px 0; }
th, td { text-align: left; padding: 2px 10px 2px 0; vertical-align: top; }
td.n, th.n { text-align: right; }
td.p { font-family: "DejaVu Sans Mono", monospace; word-break: break-all; max-width: 60em; }
tbody tr:nth-child(odd) { background: #f4f4f4; }
svg.chart { display: block; max-width: 100%; height: auto; margin: 8px 0; }
svg.chart text { font: 12px "DejaVu Sans", sans-serif; fill: #1b1b1b; }
svg.chart rect { fill: #3a6ea5; }
p.more { color: #555; font-style: italic; }
dl { display: grid; grid-template-columns: max-content auto; gap: 2px 16px; }
dt { font-weight: bold; } dd { margin: 0; font-family: "DejaVu Sans Mono", monospace; }
</style>
)";

void AppendTypes(std::string& out, const Survey& survey) {
  std::vector<std::pair<const std::string*, const Survey::Kind*>> types;
  for (const auto& [mime, kind] : survey.Types) types.emplace_back(&mime, &kind);
  std::stable_sort(types.begin(), types.end(),
                   [](const auto& a, const auto& b) { return a.second->Files > b.second->Files; });
  // The chart shows the most frequent types and gathers the rest in one bar,
  // so it stays a screen tall; the table under it lists every type.
  constexpr std::size_t Charted = 30;
  std::vector<Bar> bars;
  std::size_t restFiles = 0;
  std::uint64_t restBytes = 0;
  for (std::size_t k = 0; k < types.size(); ++k) {
    const Survey::Kind& kind = *types[k].second;
    if (k < Charted) {
      bars.push_back({types[k].first->empty() ? "(no type)" : *types[k].first, kind.Files,
                      FilesAndBytes(kind.Files, kind.Bytes)});
    } else {
      restFiles += kind.Files;
      restBytes += kind.Bytes;
    }
  }
  if (types.size() > Charted) {
    bars.push_back({Grouped(types.size() - Charted) + " other types", restFiles,
                    FilesAndBytes(restFiles, restBytes)});
  }
  out += "<h2 id=\"types\">Types</h2>\n";
  AppendBarChart(out, "Files by type", bars);
  out +=
      "<table><thead><tr><th>type</th><th>description</th><th>group</th><th class=\"n\">files</th>"
      "<th class=\"n\">bytes</th></tr></thead><tbody>\n";
  for (const auto& [mime, kind] : types) {
    out += "<tr><td>";
    AppendHtml(out, mime->empty() ? "(no type)" : *mime);
    out += "</td><td>";
    AppendHtml(out, kind->Description);
    out += "</td><td>";
    out += NameOf(GroupOf(*mime));
    out += "</td><td class=\"n\">" + Grouped(kind->Files) + "</td><td class=\"n\">" +
           Bytes(kind->Bytes) + "</td></tr>\n";
  }
  out += "</tbody></table>\n";
}

void AppendGroups(std::string& out, const Survey& survey) {
  std::vector<Bar> bars;
  for (std::size_t k = 0; k < TypeGroups; ++k) {
    const Survey::Kind& group = survey.Groups[k];
    bars.push_back({std::string(NameOf(static_cast<TypeGroup>(k))), group.Files,
                    FilesAndBytes(group.Files, group.Bytes)});
  }
  out += "<h2 id=\"groups\">Groups</h2>\n";
  AppendBarChart(out, "Files by group", bars);
  std::vector<Bar> byBytes = bars;
  for (std::size_t k = 0; k < TypeGroups; ++k) {
    byBytes[k].Value = survey.Groups[k].Bytes;
    byBytes[k].Note = Bytes(survey.Groups[k].Bytes);
  }
  out += "<p>Bytes by group:</p>\n";
  AppendBarChart(out, "Bytes by group", byBytes);
}

void AppendSizesAndAges(std::string& out, const Survey& survey) {
  static constexpr std::array<const char*, SizeBuckets> Labels{
      "empty",       "under 1 KiB",   "1 to 10 KiB",      "10 to 100 KiB", "100 KiB to 1 MiB",
      "1 to 10 MiB", "10 to 100 MiB", "100 MiB to 1 GiB", "1 GiB or more"};
  std::vector<Bar> sizes;
  for (std::size_t k = 0; k < SizeBuckets; ++k)
    sizes.push_back({Labels[k], survey.Sizes[k], Grouped(survey.Sizes[k])});
  out += "<h2 id=\"sizes\">Sizes</h2>\n";
  AppendBarChart(out, "Files by size", sizes);
  std::vector<Bar> years;
  for (const auto& [year, count] : survey.Years)
    years.push_back({std::to_string(year), count, Grouped(count)});
  out += "<h2 id=\"ages\">Ages</h2>\n<p>Files by the year of their last change (UTC).</p>\n";
  AppendBarChart(out, "Files by year of last change", years);
}

void AppendMismatches(std::string& out, const Survey& survey) {
  out += "<h2 id=\"mismatches\">Mismatches (" + Grouped(survey.Mismatches.Total) + ")</h2>\n";
  if (survey.Mismatches.Kept.empty()) {
    out += "<p>None: every name fits what its file is.</p>\n";
    return;
  }
  out +=
      "<table><thead><tr><th>path</th><th>the content is</th><th>its header says</th>"
      "<th>its name says</th><th>by</th></tr></thead><tbody>\n";
  for (const Survey::Mismatch& entry : survey.Mismatches.Kept) {
    out += "<tr><td class=\"p\">";
    AppendHtml(out, entry.Path);
    out += "</td><td>";
    AppendHtml(out, entry.Type);
    out += "</td><td>";
    AppendHtmlWindows1252(out, entry.Header);
    out += "</td><td>";
    AppendHtmlWindows1252(out, entry.Extension);
    out += "</td><td>";
    AppendHtml(out, entry.Basis);
    out += "</td></tr>\n";
  }
  out += "</tbody></table>\n";
  AppendLeftOut(out, survey.Mismatches.Kept.size(), survey.Mismatches.Total);
}

void AppendFailures(std::string& out, const Survey& survey) {
  out += "<h2 id=\"failures\">Failures (" + Grouped(survey.Failures.Total) + ")</h2>\n";
  if (survey.Failures.Kept.empty()) {
    out += "<p>None: every file was read.</p>\n";
    return;
  }
  out += "<table><thead><tr><th>path</th><th>reason</th></tr></thead><tbody>\n";
  for (const Survey::Failure& entry : survey.Failures.Kept) {
    out += "<tr><td class=\"p\">";
    AppendHtml(out, entry.Path);
    out += "</td><td>";
    AppendHtml(out, entry.Reason);
    out += "</td></tr>\n";
  }
  out += "</tbody></table>\n";
  AppendLeftOut(out, survey.Failures.Kept.size(), survey.Failures.Total);
}

void AppendContainers(std::string& out, const Survey& survey) {
  out += "<h2 id=\"containers\">Containers and members</h2>\n<p>" + Grouped(survey.Members) +
         " of the " + Grouped(survey.Files) +
         " records are members of archives (with --members).</p>\n";
  if (survey.Containers.Kept.empty()) return;
  out +=
      "<table><thead><tr><th>path</th><th>type</th><th class=\"n\">members</th>"
      "<th>listing stopped</th></tr></thead><tbody>\n";
  for (const Survey::Container& entry : survey.Containers.Kept) {
    out += "<tr><td class=\"p\">";
    AppendHtml(out, entry.Path);
    out += "</td><td>";
    AppendHtml(out, entry.Type);
    out += "</td><td class=\"n\">" + Grouped(entry.Members) + "</td><td>";
    AppendHtml(out, entry.Problem);
    out += "</td></tr>\n";
  }
  out += "</tbody></table>\n";
  AppendLeftOut(out, survey.Containers.Kept.size(), survey.Containers.Total);
}

void AppendDuplicates(std::string& out, const Survey& survey) {
  out += "<h2 id=\"duplicates\">Duplicates</h2>\n";
  if (survey.Hashed == 0) {
    out += "<p>Not sought: the scan ran without --hash.</p>\n";
    return;
  }
  std::size_t total = 0;
  const std::vector<const Survey::Alike*> groups = survey.AlikeGroups(total);
  std::uint64_t repeated = 0;
  for (const Survey::Alike* alike : groups) repeated += alike->Size * (alike->Files - 1);
  out += "<p>" + Counted(total, "set", "sets") + " of files with the same digest among " +
         Counted(survey.Hashed, "file", "files") + " hashed";
  if (total > 0) out += "; the copies beyond the first of those listed take " + Bytes(repeated);
  out += ".</p>\n";
  if (groups.empty()) return;
  out +=
      "<table><thead><tr><th class=\"n\">files</th><th class=\"n\">size</th><th>paths (the "
      "first by path)</th></tr></thead><tbody>\n";
  for (const Survey::Alike* alike : groups) {
    out += "<tr><td class=\"n\">" + Grouped(alike->Files) + "</td><td class=\"n\">" +
           Bytes(alike->Size) + "</td><td class=\"p\">";
    for (std::size_t k = 0; k < alike->Paths.size(); ++k) {
      if (k > 0) out += "<br>";
      AppendHtml(out, alike->Paths[k]);
    }
    out += "</td></tr>\n";
  }
  out += "</tbody></table>\n";
  if (total > groups.size()) {
    out += "<p class=\"more\">The " + Grouped(groups.size()) +
           " sets that repeat the most bytes of " + Grouped(total) + "; " +
           Grouped(total - groups.size()) + " more are not listed.</p>\n";
  }
}

void AppendProvenance(std::string& out, const Provenance& provenance) {
  out += "<h2 id=\"provenance\">Provenance</h2>\n<dl>\n";
  const auto item = [&out](std::string_view term, std::string_view value) {
    out += "<dt>";
    AppendHtml(out, term);
    out += "</dt><dd>";
    AppendHtml(out, value.empty() ? "-" : value);
    out += "</dd>\n";
  };
  item("program", provenance.Program + ' ' + provenance.Version);
  for (const auto& [what, version] : provenance.Versions) {
    item(what == "shared_mime_database" ? "shared MIME database" : what, version);
  }
  item("command", CommandLine(provenance.Arguments));
  item("started", provenance.Started);
  item("ended", provenance.Ended);
  item("host", provenance.Host);
  out += "</dl>\n";
}

}  // namespace

std::string ReportPage(const Survey& survey, const Provenance& provenance) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"" +
      Html(provenance.Program + ' ' + provenance.Version) +
      "\">\n<title>Survey: " + Html(CommandLine(provenance.Arguments)) + "</title>\n";
  out += Style;
  out += "</head>\n<body>\n<h1>Survey</h1>\n<p>";
  out += FilesAndBytes(survey.Files, survey.Bytes) + " (" +
         Counted(survey.Members, "archive member", "archive members") + "), " +
         Counted(survey.Types.size(), "type", "types") + ", " +
         Counted(survey.Mismatches.Total, "mismatch", "mismatches") + ", " +
         Counted(survey.Failures.Total, "failure", "failures") + "; made by ";
  AppendHtml(out, provenance.Program + ' ' + provenance.Version);
  out += " on ";
  AppendHtml(out, provenance.Host);
  out += ", ";
  AppendHtml(out, provenance.Ended);
  out +=
      ".</p>\n<p><a href=\"#groups\">groups</a> · <a href=\"#types\">types</a> · <a "
      "href=\"#sizes\">sizes</a> · <a href=\"#ages\">ages</a> · <a "
      "href=\"#mismatches\">mismatches</a> · <a href=\"#failures\">failures</a> · <a "
      "href=\"#containers\">containers</a> · <a href=\"#duplicates\">duplicates</a> · <a "
      "href=\"#provenance\">provenance</a></p>\n";
  AppendGroups(out, survey);
  AppendTypes(out, survey);
  AppendSizesAndAges(out, survey);
  AppendMismatches(out, survey);
  AppendFailures(out, survey);
  AppendContainers(out, survey);
  AppendDuplicates(out, survey);
  AppendProvenance(out, provenance);
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace tarvolin::scan
