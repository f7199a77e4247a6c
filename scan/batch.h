#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/walked_directory.h"

namespace tarvolin::scan {

// A line for standard error, told just before the record that starts at At
// in its batch's output, so that on a terminal it stands next to it.
struct Notice {
  std::size_t At = 0;
  std::string Message;
};

// Paths handed to a worker together, and what it made of them. A batch is
// made once and refilled, so that once its buffers have grown a scan
// allocates nothing for it, and no thread frees what another allocated.
class Batch {
 public:
  // A batch closes at this many files, or once its paths take this many
  // bytes, so that what one batch holds is bounded whatever the paths.
  static constexpr std::size_t MaxFiles = 64;
  static constexpr std::size_t MaxPathBytes = std::size_t{16} * 1024;

  bool Full() const { return ends_.size() == MaxFiles || paths_.size() >= MaxPathBytes; }
  bool Empty() const { return ends_.empty(); }
  std::size_t Size() const { return ends_.size(); }
  std::string_view Path(std::size_t k) const {
    const std::size_t start = k == 0 ? 0 : ends_[k - 1];
    return std::string_view(paths_).substr(start, ends_[k] - start);
  }

  // Where a walk found path K; no directory for a path given as it is.
  const scan::Listing& Listing(std::size_t k) const { return listings_[k]; }

  void Add(std::string_view path, scan::Listing listing = {}) {
    paths_ += path;
    ends_.push_back(paths_.size());
    listings_.push_back(std::move(listing));
  }

  // Empties the batch for the next paths; its buffers keep their room.
  void Clear() {
    paths_.clear();
    ends_.clear();
    listings_.clear();  // lets go of the directories
    Output.clear();
    Unanalyzed = 0;
    Mismatches = 0;
    BytesRead = 0;
    Notices.clear();
  }

  // The reports as they are printed.
  std::string Output;
  // Paths that named no file, or whose analysis failed.
  std::size_t Unanalyzed = 0;
  std::size_t Mismatches = 0;
  std::uint64_t BytesRead = 0;  // from the files, by their analyses
  std::vector<Notice> Notices;

 private:
  std::string paths_;  // back to back, path k ending at ends_[k]
  std::vector<std::size_t> ends_;
  std::vector<scan::Listing> listings_;
};

}  // namespace tarvolin::scan
