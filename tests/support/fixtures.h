#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_run.h"

namespace tarvolin::testing {

// Bytes from hex pairs, so fixtures read like a dump: Hex("4D 5A 90 00").
std::string Hex(std::string_view pairs);

// Bytes at given offsets over a filler, for headers that need a few fields
// far apart: Place({{0, Hex("4D 5A")}, {60, Hex("80 00")}}, 128).
struct Piece {
  std::size_t Offset;
  std::string Bytes;
};
std::string Place(const std::vector<Piece>& pieces, std::size_t length, char filler = '\0');

// The first Length bytes of the running test program: an ELF file on every
// system the tests run on.
std::string StartOfOwnProgram(std::size_t length);

// A sentence as a test name: "a GIF of 8 bytes" becomes "AGIFOf8Bytes".
std::string TestName(const std::string& sentence);

// One analysis of an in-memory file named Path, with everything it did.
struct Outcome {
  AnalysisState State;
  RecordingView View;
};
Outcome Analyze(const std::string& content, const std::string& path = "/tmp/sample.bin",
                const std::string& fileName = "");
Outcome Analyze(MemoryFileAccess& files, const std::string& path, const std::string& fileName = "");

}  // namespace tarvolin::testing
