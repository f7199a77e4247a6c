#pragma once

// What the header chain works on: the bytes it is handed, a reader for the
// windows it asks for beyond them, and a sink for its lines. It knows nothing
// of how the file was reached or where the lines are shown.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "identify/header/format.h"

namespace tarvolin {

// The bytes a run has taken from its file, and what the chain made of them.
// Texts are byte strings: one char per byte, never re-encoded.
struct HeaderState {
  // The 128 sampled bytes; every row's test decides on them.
  std::string Sample;
  // The last 100-byte window ReadWindow loaded, for the decoders that need
  // bytes beyond the sample or its first bytes again; empty until then.
  std::string Window;
  // Two upper-case hex digits and a space for each of the first 128 bytes.
  std::string HexText;
  // File offset at which ReadWindow starts.
  std::uint64_t WindowOffset = 0;
  // What the header chain decided the file is, for machine-readable output;
  // null until a signature row (or the executable analysis) has matched.
  const Format* HeaderFormat = nullptr;
};

// Reaches the file's bytes beyond the sample. A failure to read is thrown,
// and ends the run wherever the chain is.
class WindowReader {
 public:
  // The Count bytes from Offset on; positions at or past the end of the file
  // read as byte 00. Valid until the next call.
  virtual std::string_view ReadBytes(std::uint64_t offset, std::size_t count) = 0;
  // The file's length in bytes.
  virtual std::uint64_t FileLength() = 0;

 protected:
  ~WindowReader() = default;
};

// Where the header lines go, one at a time, as soon as each is known,
// so the lines written before a failed read stay.
class LineSink {
 public:
  virtual void AppendLine(std::string_view line) = 0;

 protected:
  ~LineSink() = default;
};

// One run of the chain.
struct HeaderContext {
  HeaderState& State;
  WindowReader& Reader;
  LineSink& HeaderLines;
};

// Loads the 100 bytes at State.WindowOffset into State.Window. The sample,
// HexText and the lines are left alone.
void ReadWindow(HeaderContext& run);

}  // namespace tarvolin
