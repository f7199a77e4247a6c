#include "scan/held_directory.h"

#include <string_view>

namespace tarvolin::scan {

namespace {

// Holding a directory open costs an open and a close, and saves each file
// in it the walk to it: it pays from about this many files in a row on.
constexpr std::size_t FilesToHoldADirectory = 4;

// The path up to and with its last slash; empty when it has none.
std::string_view DirectoryOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

}  // namespace

void HoldDirectoryFor(Analyzer& analyzer, const Batch& batch, std::size_t k) {
  const std::string_view directory = DirectoryOf(batch.Path(k));
  if (directory.empty() || directory == analyzer.HeldDirectory()) return;
  if (k + FilesToHoldADirectory > batch.Size()) return;
  for (std::size_t next = k + 1; next < k + FilesToHoldADirectory; ++next) {
    if (!batch.Path(next).starts_with(directory) ||
        batch.Path(next).find('/', directory.size()) != std::string_view::npos)
      return;
  }
  analyzer.HoldDirectory(directory);
}

}  // namespace tarvolin::scan
