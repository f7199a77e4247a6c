#include "scan/droid_record.h"

#include <unistd.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <ctime>
#include <unordered_map>

#include "scan/csv_record.h"

namespace tarvolin::scan {

namespace {

// Starts each row in place of its two numbers, with the lengths of the two
// keys after it, so that any bytes a path holds pass through.
constexpr char Mark = '\x1f';

void AppendKey(std::string& out, std::string_view key) {
  out += std::to_string(key.size());
  out += ':';
  out += key;
}

// Reads a key AppendKey wrote at Text[at], advancing at.
std::string_view TakeKey(std::string_view text, std::size_t& at) {
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), length);
  at = static_cast<std::size_t>(end - text.data()) + 1;  // past the colon
  const std::string_view key = text.substr(at, length);
  at += length;
  return key;
}

// The innermost archive a member's path names: all before its last '#'
// (a '#' inside a member's name is written %23).
std::string_view ArchiveOf(std::string_view path) {
  const std::size_t hash = path.rfind('#');
  return hash == std::string_view::npos ? std::string_view() : path.substr(0, hash);
}

std::string_view NameOf(std::string_view path) {
  const std::size_t cut = path.find_last_of("/#");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// The ending after the name's last dot, in lower case, as the registries give it.
std::string EndingOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {};
  std::string ending(name.substr(dot + 1));
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending;
}

// RFC 3986's unreserved characters and the slash stay; every other byte is
// written %XX.
void AppendPercentEncoded(std::string& out, std::string_view bytes) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += c;
    } else {
      out += '%';
      out += Digits[byte >> 4U];
      out += Digits[byte & 0x0FU];
    }
  }
}

// A file's absolute path, from the working directory for a relative one.
std::string Absolute(std::string_view path) {
  if (path.starts_with('/')) return std::string(path);
  std::array<char, 4096> directory{};
  if (::getcwd(directory.data(), directory.size()) == nullptr) return std::string(path);
  std::string absolute = directory.data();
  if (!absolute.ends_with('/')) absolute += '/';
  absolute += path;
  return absolute;
}

// file:/dir/name for a file; a member as the archive's URI, "!/" and the
// member's path, under the archive's kind by its ending
// (zip:file:/a.zip!/dir/member).
std::string UriOf(std::string_view path) {
  const std::string_view archive = ArchiveOf(path);
  if (archive.empty()) {
    std::string uri = "file:";
    AppendPercentEncoded(uri, Absolute(path));
    return uri;
  }
  const std::string kind = EndingOf(NameOf(archive));
  std::string uri(kind.empty() ? "archive" : kind);
  uri += ':';
  uri += UriOf(archive);
  uri += "!/";
  AppendPercentEncoded(uri, path.substr(archive.size() + 1));
  return uri;
}

// How the type was found, in the registries' words.
std::string_view MethodOf(const FileReport& report) {
  if (!report.Typed() && !report.Container.Found()) return "";
  if (report.Container.Found()) return "Container";
  switch (report.Type.Basis) {
    case verdict::Witness::Name:
      return "Extension";
    case verdict::Witness::Text:
      return "Text";
    case verdict::Witness::Container:
      return "Container";
    // A directory, a pipe or an empty file is known by no method of theirs.
    case verdict::Witness::Inode:
      return "";
    case verdict::Witness::Header:
    case verdict::Witness::Content:
    case verdict::Witness::Magic:
    case verdict::Witness::Model:
      break;
  }
  return "Signature";
}

std::string_view StatusOf(const FileReport& report) {
  if (report.NamesNoFile()) return "Not found";
  if (report.Failed()) {
    return report.Error == "Permission denied" || report.Error == "Operation not permitted"
               ? "Access denied"
               : "Error";
  }
  return "Done";
}

// The version a header line gives ("Version= 89a"), if one does.
std::string VersionOf(const FileReport& report) {
  for (const std::string& line : report.Header) {
    if (line.starts_with("Version=")) {
      std::string_view version = std::string_view(line).substr(8);
      while (version.starts_with(' ')) version.remove_prefix(1);
      std::string utf8;
      for (const char c : version)
        if (static_cast<unsigned char>(c) < 0x80) utf8 += c;
      return utf8;
    }
  }
  return {};
}

}  // namespace

void AppendDroid(std::string& out, const FileReport& report, bool member) {
  out += Mark;
  AppendKey(out, report.Path);
  AppendKey(out, member ? ArchiveOf(report.Path) : std::string_view());
  const bool analysed = report.Analysed();
  const bool typed = analysed && (report.Typed() || report.Container.Found());
  const std::string& mime = report.Container.Found() ? report.Container.Mime : report.Type.Mime;
  const std::string_view description = report.Container.Found()
                                           ? report.Container.Description
                                           : std::string_view(report.Type.Description);
  const std::string_view name = NameOf(report.Path);
  AppendCsvField(out, UriOf(report.Path));
  out += ',';
  AppendCsvField(out, Absolute(report.Path));
  out += ',';
  AppendCsvField(out, name);
  out += ',';
  out += MethodOf(report);
  out += ',';
  out += StatusOf(report);
  out += ',';
  if (report.Stated) out += std::to_string(report.Size);
  out += ',';
  out += report.MembersListed ? "Container" : "File";
  out += ',';
  AppendCsvField(out, EndingOf(name));
  out += ',';
  out += report.ModifiedUtc();
  out += ',';
  out += report.Type.Mismatch ? "true" : "false";
  out += ',';
  out += report.Digest;
  out += ',';
  out += typed ? "1" : "0";
  out += ",,";  // no PUID
  if (typed) AppendCsvField(out, mime);
  out += ',';
  if (typed) AppendCsvField(out, description);
  out += ',';
  AppendCsvField(out, VersionOf(report));
  out += "\r\n";
}

std::string DroidNumbering::Number(std::string_view rows, std::vector<std::size_t>& at) {
  // First the IDs of every row of the batch, by path, so that a member
  // finds its archive's wherever the two are.
  std::unordered_map<std::string_view, std::uint64_t> ids;
  std::uint64_t id = next_;
  for (std::size_t row = rows.find(Mark); row != std::string_view::npos;
       row = rows.find(Mark, row + 1)) {
    std::size_t cursor = row + 1;
    ids.emplace(TakeKey(rows, cursor), id++);
    TakeKey(rows, cursor);
    row = cursor;
  }
  std::string numbered;
  numbered.reserve(rows.size() + 16 * ids.size());
  std::vector<std::pair<std::size_t, std::size_t>> moved;  // (old, new) row starts
  std::size_t copied = 0;
  for (std::size_t row = rows.find(Mark); row != std::string_view::npos;
       row = rows.find(Mark, copied)) {
    numbered += rows.substr(copied, row - copied);
    moved.emplace_back(row, numbered.size());
    std::size_t cursor = row + 1;
    const std::string_view own = TakeKey(rows, cursor);
    const std::string_view parent = TakeKey(rows, cursor);
    (void)own;
    numbered += std::to_string(next_++);
    numbered += ',';
    if (const auto found = ids.find(parent); !parent.empty() && found != ids.end())
      numbered += std::to_string(found->second);
    numbered += ',';
    copied = cursor;
  }
  numbered += rows.substr(copied);
  for (std::size_t& offset : at) {
    const auto later =
        std::lower_bound(moved.begin(), moved.end(), std::make_pair(offset, std::size_t{0}));
    offset = later == moved.end() ? numbered.size() : later->second;
  }
  return numbered;
}

}  // namespace tarvolin::scan
