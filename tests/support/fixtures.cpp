/*
 * Builds byte strings for test files and runs the whole analysis over them in memory. Hex and
 * Place make the content, and both Analyze overloads end in AnalyzeFile, which fills the State and
 * View of one Outcome.
 */
#include "tests/support/fixtures.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

namespace tarvolin::testing {

std::string Hex(std::string_view pairs) {
  std::string bytes;
  // Holds a first digit that waits for its partner, or -1 between bytes: in "4D" the 4 waits and D
  // completes 4 * 16 + 13 = 77.
  int high = -1;
  for (char c : pairs) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (value < 0) continue;
    if (high < 0) {
      high = value;
    } else {
      bytes += static_cast<char>(high * 16 + value);
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd number of hex digits");
  return bytes;
}

std::string Place(const std::vector<Piece>& pieces, std::size_t length, char filler) {
  std::string bytes(length, filler);
  for (const Piece& piece : pieces) {
    // Growing comes first because replace throws when the offset lies past the end. Where pieces
    // overlap, the later one wins.
    if (bytes.size() < piece.Offset + piece.Bytes.size())
      bytes.resize(piece.Offset + piece.Bytes.size(), filler);
    bytes.replace(piece.Offset, piece.Bytes.size(), piece.Bytes);
  }
  return bytes;
}

std::string StartOfOwnProgram(std::size_t length) {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  std::string bytes(length, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Cuts the string to the bytes really read, none if the file did not open.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

std::string TestName(const std::string& sentence) {
  std::string name;
  bool upper = true;
  for (char c : sentence) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return name;
}

Outcome Analyze(MemoryFileAccess& files, const std::string& path, const std::string& fileName) {
  Outcome outcome;
  outcome.State.FilePath = path;
  outcome.State.FileName = fileName;
  AnalysisRun run{outcome.State, outcome.View, files};
  AnalyzeFile(run);
  return outcome;
}

Outcome Analyze(const std::string& content, const std::string& path, const std::string& fileName) {
  MemoryFileAccess files;
  files.Add(path, content);
  return Analyze(files, path, fileName);
}

}  // namespace tarvolin::testing
