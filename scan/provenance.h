#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tarvolin::scan {

// What made a scan's output, for those who keep it: the program and the
// versions of what it judged with, the command line, when and where it ran.
struct Provenance {
  std::string Program;  // "tarvolin-cli"
  std::string Version;  // the program's
  // What the program read with, by a name that is also a JSON key:
  // ("shared_mime_database", "2.2"), ("libmagic", "5.44"); an empty version
  // is one that could not be found.
  std::vector<std::pair<std::string, std::string>> Versions;
  std::vector<std::string> Arguments;  // the command line, the program first
  std::string Started;                 // UTC, ISO 8601
  std::string Ended;                   // empty until the scan has ended
  std::string Host;
};

// The first object of a JSON stream, which the key "provenance" tells from
// the records: {"provenance": {"program": ..., "version": ..., ...}}.
void AppendProvenanceJson(std::string& out, const Provenance& provenance);

// The command line as a shell would take it back: words of anything but
// letters, digits and -_./=:,+@% in single quotes.
std::string CommandLine(const std::vector<std::string>& arguments);

// The version the shared MIME database gives in its own version file, where
// the XDG data directories hold one; empty otherwise.
std::string MimeDatabaseVersion();

}  // namespace tarvolin::scan
