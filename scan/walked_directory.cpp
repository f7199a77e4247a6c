#include "scan/walked_directory.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

namespace tarvolin::scan {

int WalkedDirectory::OpenInOwnTable() const {
  const std::string link = "/proc/self/fd/" + std::to_string(descriptor_);
  return ::open(link.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

bool WalkedDirectory::ReachableFromOwnTables() {
  // The working directory, opened here and looked up through the link: the
  // same directory both ways.
  const int descriptor = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const WalkedDirectory here(descriptor, 0);
  const int copy = here.OpenInOwnTable();
  if (copy < 0) return false;
  struct stat original {};
  struct stat reached {};
  const bool same = ::fstat(descriptor, &original) == 0 && ::fstat(copy, &reached) == 0 &&
                    original.st_dev == reached.st_dev && original.st_ino == reached.st_ino;
  ::close(copy);
  return same;
}

}  // namespace tarvolin::scan
