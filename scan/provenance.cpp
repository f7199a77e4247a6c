/*
 * Builds the texts that tell how a scan was made: a JSON object of its provenance, the command
 * line in shell quoting, and the version of the shared MIME database. The functions share no state
 * and do not call each other. A value that is not known shows as null in the JSON, or as an empty
 * string from the version lookup.
 */
#include "scan/provenance.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "scan/escape.h"

namespace tarvolin::scan {

void AppendProvenanceJson(std::string& out, const Provenance& provenance) {
  // Starts with a comma, so it may only be used once a first member is written. The key goes in
  // unescaped and must need no escaping.
  const auto text = [&out](std::string_view key, std::string_view value) {
    out += ", \"";
    out += key;
    out += "\": ";
    if (value.empty()) {
      out += "null";
    } else {
      AppendJsonString(out, ValidUtf8(value));
    }
  };
  out += "{\"provenance\": {\"program\": ";
  AppendJsonString(out, provenance.Program);
  text("version", provenance.Version);
  for (const auto& [what, version] : provenance.Versions) text(what, version);
  out += ", \"arguments\": [";
  for (std::size_t k = 0; k < provenance.Arguments.size(); ++k) {
    if (k > 0) out += ", ";
    AppendJsonString(out, ValidUtf8(provenance.Arguments[k]));
  }
  out += ']';
  text("started", provenance.Started);
  // Left out rather than null while empty, unlike the other fields.
  if (!provenance.Ended.empty()) text("ended", provenance.Ended);
  text("host", provenance.Host);
  out += "}}";
}

std::string CommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& word : arguments) {
    if (!line.empty()) line += ' ';
    // An empty word needs quotes too, or it would vanish from the line.
    const bool plain = !word.empty() && word.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789-_./=:,+@%") == std::string::npos;
    if (plain) {
      line += word;
      continue;
    }
    line += '\'';
    // Nothing can be escaped inside single quotes, so a quote closes them, stands escaped and
    // opens them again: it's becomes 'it'\''s'.
    for (const char c : word) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

std::string MimeDatabaseVersion() {
  std::string directories;
  if (const char* home = std::getenv("XDG_DATA_HOME"); home != nullptr && *home != '\0') {
    directories = home;
  } else if (const char* user = std::getenv("HOME"); user != nullptr) {
    directories = std::string(user) + "/.local/share";
  }
  const char* system = std::getenv("XDG_DATA_DIRS");
  // Added even when no home directory was found; the empty piece this leaves is skipped below.
  directories += ':';
  directories += system != nullptr && *system != '\0' ? system : "/usr/local/share:/usr/share";
  std::size_t start = 0;
  while (start <= directories.size()) {
    // Without a further colon, find gives npos and min makes it the length, so the last piece is
    // still taken and the next start ends the loop. In "/a::/b" the pieces are "/a", an empty one
    // and "/b".
    const std::size_t end = std::min(directories.find(':', start), directories.size());
    const std::string directory = directories.substr(start, end - start);
    start = end + 1;
    if (directory.empty()) continue;
    std::ifstream file(directory + "/mime/version");
    std::string version;
    // A file that is missing or starts with an empty line passes the search on to the next
    // directory.
    if (std::getline(file, version) && !version.empty()) return version;
  }
  return {};
}

}  // namespace tarvolin::scan
