/*
 * Turns a survey into lines of text and reads such text back into a survey. Each line opens with a
 * word for its kind, followed by fields that AppendField and AppendNumber write with a leading
 * tab; FieldsOf and Number undo that. SurveyData and AddSurveyData must agree on the words and the
 * field positions, so a change to one needs the same change in the other. The reader fills a
 * survey of its own and merges it only when the whole text has been accepted.
 */
#include "scan/survey_data.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

namespace tarvolin::scan {

namespace {

// The reader compares the whole line, so changing it makes texts written before unreadable.
constexpr std::string_view FirstLine = "tarvolin survey 1";

void AppendField(std::string& out, std::string_view text) {
  out += '\t';
  for (const char c : text) {
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      // The backslash is escaped as well, or a path holding a real backslash followed by t would
      // come back with a tab.
      out += "\\\\";
    } else {
      out += c;
    }
  }
}

void AppendNumber(std::string& out, std::uint64_t number) {
  out += '\t';
  out += std::to_string(number);
}

std::vector<std::string> FieldsOf(std::string_view line) {
  // Starts with one field, so even an empty line has an f[0] for the reader to test.
  std::vector<std::string> fields(1);
  for (std::size_t k = 0; k < line.size(); ++k) {
    // A raw tab can only be a separator, since tabs inside a field were escaped.
    if (line[k] == '\t') {
      fields.emplace_back();
    } else if (line[k] == '\\' && k + 1 < line.size()) {
      const char next = line[++k];
      // A character other than t or n stands for itself, which turns a doubled backslash back into
      // one. A lone backslash at the end of the line has no partner and is kept by the branch
      // below.
      fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    } else {
      fields.back() += line[k];
    }
  }
  return fields;
}

bool Number(const std::string& text, std::uint64_t& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The number must fill the field: empty text, a sign, trailing characters or a value beyond 64
  // bits all fail.
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string SurveyData(const Survey& survey) {
  std::string out(FirstLine);
  out += "\nfiles";
  AppendNumber(out, survey.Files);
  AppendNumber(out, survey.Members);
  AppendNumber(out, survey.Bytes);
  AppendNumber(out, survey.Hashed);
  out += '\n';
  for (const auto& [mime, kind] : survey.Types) {
    out += "type";
    AppendField(out, mime);
    AppendField(out, kind.Description);
    AppendNumber(out, kind.Files);
    AppendNumber(out, kind.Bytes);
    out += '\n';
  }
  for (std::size_t k = 0; k < TypeGroups; ++k) {
    out += "group";
    AppendNumber(out, k);
    AppendNumber(out, survey.Groups[k].Files);
    AppendNumber(out, survey.Groups[k].Bytes);
    out += '\n';
  }
  for (std::size_t k = 0; k < SizeBuckets; ++k) {
    out += "size";
    AppendNumber(out, k);
    AppendNumber(out, survey.Sizes[k]);
    out += '\n';
  }
  for (const auto& [year, count] : survey.Years) {
    out += "year";
    // A negative year wraps to a large unsigned number, and the reader's cast to int brings it
    // back: -1 is written as 18446744073709551615.
    AppendNumber(out, static_cast<std::uint64_t>(year));
    AppendNumber(out, count);
    out += '\n';
  }
  out += "lists";
  // Written apart from the entries because the lists are cut: of 5000 failures at most 1000 lines
  // may follow, yet the total stays 5000.
  AppendNumber(out, survey.Mismatches.Total);
  AppendNumber(out, survey.Failures.Total);
  AppendNumber(out, survey.Containers.Total);
  out += '\n';
  for (const Survey::Mismatch& entry : survey.Mismatches.Kept) {
    out += "mismatch";
    for (const std::string* field :
         {&entry.Path, &entry.Type, &entry.Header, &entry.Extension, &entry.Basis})
      AppendField(out, *field);
    out += '\n';
  }
  for (const Survey::Failure& entry : survey.Failures.Kept) {
    out += "failure";
    AppendField(out, entry.Path);
    AppendField(out, entry.Reason);
    out += '\n';
  }
  for (const Survey::Container& entry : survey.Containers.Kept) {
    out += "container";
    AppendField(out, entry.Path);
    AppendField(out, entry.Type);
    AppendNumber(out, entry.Members);
    AppendField(out, entry.Problem);
    out += '\n';
  }
  // In the digests' order, so that a survey gives one text.
  std::vector<const std::pair<const std::string, Survey::Alike>*> digests;
  for (const auto& entry : survey.Digests) digests.push_back(&entry);
  std::sort(digests.begin(), digests.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
  for (const auto* entry : digests) {
    const auto& [digest, alike] = *entry;
    out += "digest";
    AppendField(out, digest);
    AppendNumber(out, alike.Size);
    AppendNumber(out, alike.Files);
    // The paths come last because their number varies; the reader takes all fields from the fifth
    // on.
    for (const std::string& path : alike.Paths) AppendField(out, path);
    out += '\n';
  }
  return out;
}

bool AddSurveyData(std::istream& data, Survey& survey, std::string& problem) {
  std::string line;
  if (!std::getline(data, line) || line != FirstLine) {
    problem = "not a survey's data";
    return false;
  }
  // Collects the lines, so that a bad one leaves the caller's survey as it was.
  Survey part;
  std::size_t number = 1;
  while (std::getline(data, line)) {
    ++number;
    const std::vector<std::string> f = FieldsOf(line);
    // Runs parallel to f: n[k] is the value of f[k] once numbers has read it, and 0 until then.
    std::vector<std::uint64_t> n(f.size(), 0);
    // The fields that are numbers in each kind of line.
    const auto numbers = [&](std::initializer_list<std::size_t> at) {
      // A missing field fails like a malformed one, so numbers also guards the use of n. That is
      // why it stands before n[1] in the conditions below, and why the range check on n[1] comes
      // after it and before the array is indexed.
      for (const std::size_t k : at)
        if (k >= f.size() || !Number(f[k], n[k])) return false;
      return true;
    };
    bool good = false;
    if (f[0] == "files" && numbers({1, 2, 3, 4})) {
      part.Files = n[1], part.Members = n[2], part.Bytes = n[3], part.Hashed = n[4];
      good = true;
    } else if (f[0] == "type" && f.size() == 5 && numbers({3, 4})) {
      part.Types[f[1]] = {n[3], n[4], f[2]};
      good = true;
    } else if (f[0] == "group" && numbers({1, 2, 3}) && n[1] < TypeGroups) {
      part.Groups[n[1]] = {n[2], n[3], {}};
      good = true;
    } else if (f[0] == "size" && numbers({1, 2}) && n[1] < SizeBuckets) {
      part.Sizes[n[1]] = n[2];
      good = true;
    } else if (f[0] == "year" && numbers({1, 2})) {
      part.Years[static_cast<int>(n[1])] = n[2];
      good = true;
    } else if (f[0] == "lists" && numbers({1, 2, 3})) {
      part.Mismatches.Total = n[1], part.Failures.Total = n[2], part.Containers.Total = n[3];
      good = true;
    } else if (f[0] == "mismatch" && f.size() == 6) {
      // Put into Kept directly, not through Add, which would count the entry again on top of the
      // total from the "lists" line.
      part.Mismatches.Kept.push_back({f[1], f[2], f[3], f[4], f[5]});
      good = true;
    } else if (f[0] == "failure" && f.size() == 3) {
      part.Failures.Kept.push_back({f[1], f[2]});
      good = true;
    } else if (f[0] == "container" && f.size() == 5 && numbers({3})) {
      part.Containers.Kept.push_back({f[1], f[2], n[3], f[4]});
      good = true;
    } else if (f[0] == "digest" && f.size() >= 4 && numbers({2, 3})) {
      part.Digests[f[1]] = {n[2], n[3], std::vector<std::string>(f.begin() + 4, f.end())};
      good = true;
    }
    if (!good) {
      problem = "line " + std::to_string(number) + " is not a survey's";
      return false;
    }
  }
  // The totals of the lists count what each part held beyond what it kept;
  // Merge adds them up and keeps the first by path of all.
  survey.Merge(std::move(part));
  return true;
}

}  // namespace tarvolin::scan
