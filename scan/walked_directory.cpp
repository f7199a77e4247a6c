#include "scan/walked_directory.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>

#include <string>

namespace tarvolin::scan {

std::size_t WalkedDirectory::MostOpen() {
  // Read once, when the first walk asks: by then the program has raised its
  // soft limit as far as it will.
  static const std::size_t most = [] {
    constexpr std::size_t Least = 1;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
      return std::size_t{1} << 16;
    return std::max<std::size_t>(Least, static_cast<std::size_t>(limit.rlim_cur) / 4);
  }();
  return most;
}

void WalkedDirectory::MakeRoomForWalk() {
  // Walks seldom hold more than a thousand or two; past this the table grows
  // as it must.
  constexpr std::size_t MostRoom = 4096;
  const auto highest = static_cast<int>(std::min(MostOpen(), MostRoom) - 1);
  const int descriptor = ::fcntl(0, F_DUPFD_CLOEXEC, highest);
  if (descriptor >= 0) ::close(descriptor);
}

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
