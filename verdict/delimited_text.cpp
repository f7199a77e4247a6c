#include "verdict/delimited_text.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace tarvolin::verdict {

namespace {

struct Delimiter {
  char Mark;
  std::string_view Mime;
};

constexpr std::array<Delimiter, 3> Delimiters{{
    {',', "text/csv"},
    {';', "text/csv"},
    {'\t', "text/tab-separated-values"},
}};

// What the records show of one delimiter.
struct Counts {
  std::size_t Records = 0;
  std::size_t Fewest = static_cast<std::size_t>(-1);
  std::size_t Most = 0;  // tabs stand as often in each record
  std::size_t Marks = 0;
  std::size_t Blank = 0;  // marks a blank follows
  bool LeadingMark = false;
};

// The records of the head, a quoted field held across lines, up to the
// last whole one (or all, with Whole); at most the first 64. A mark that
// ends its record separates nothing (code's semicolons, a list's commas).
Counts CountRecords(std::string_view head, char mark, bool whole) {
  Counts counts;
  std::size_t inRecord = 0;
  bool quoted = false;
  bool start = true;       // no byte of the record yet
  bool fieldStart = true;  // no byte of the field yet
  const auto endRecord = [&] {
    ++counts.Records;
    counts.Fewest = std::min(counts.Fewest, inRecord);
    counts.Most = std::max(counts.Most, inRecord);
    inRecord = 0;
  };
  // A record without the mark settles it: most text ends the count there.
  for (std::size_t at = 0; at < head.size() && counts.Records < 64 && counts.Fewest != 0; ++at) {
    const char c = head[at];
    if (quoted) {
      // A doubled quote stands for one; another ends the field's quotes.
      if (c == '"') {
        if (at + 1 < head.size() && head[at + 1] == '"') {
          ++at;
        } else {
          quoted = false;
        }
      }
      continue;
    }
    if (c == '"' && fieldStart) {
      quoted = true;
      start = fieldStart = false;
    } else if (c == mark) {
      const char after = at + 1 < head.size() ? head[at + 1] : '\n';
      if (after == '\n' || after == '\r') continue;
      counts.LeadingMark = counts.LeadingMark || start;
      ++inRecord;
      ++counts.Marks;
      if (after == ' ') ++counts.Blank;
      start = false;
      fieldStart = true;
    } else if (c == '\n') {
      // An empty line is no record.
      if (!start) endRecord();
      start = fieldStart = true;
    } else if (c != '\r') {
      start = fieldStart = false;
    }
  }
  if (whole && !start && !quoted) endRecord();
  return counts;
}

}  // namespace

std::string_view KindOfDelimitedText(std::string_view head, bool whole) {
  // The first line must hold a mark before its end, as a record does.
  const std::string_view first = head.substr(0, head.find('\n'));
  for (const Delimiter& delimiter : Delimiters) {
    const std::size_t mark = first.find(delimiter.Mark);
    if (mark == std::string_view::npos || mark + 1 >= first.size() || first[mark + 1] == '\r')
      continue;
    const Counts counts = CountRecords(head, delimiter.Mark, whole);
    if (counts.Records < 4 || counts.Fewest == 0) continue;
    if (delimiter.Mark == '\t') {
      if (counts.Fewest == counts.Most && !counts.LeadingMark) return delimiter.Mime;
    } else if (counts.Most >= 2 && counts.Blank * 4 <= counts.Marks) {
      return delimiter.Mime;
    }
  }
  return {};
}

}  // namespace tarvolin::verdict
