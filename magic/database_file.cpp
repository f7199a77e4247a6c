/*
 * Reads a whole file through one descriptor, judging kind and size on the open file rather than on
 * its path.
 */
#include "magic/database_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvolin::magic {

namespace {

// The database's files are a few hundred KiB; anything far larger is not one.
constexpr off_t LargestDatabaseFile = off_t{16} * 1024 * 1024;

}  // namespace

std::optional<std::string> ReadDatabaseFile(const std::string& path) {
  // O_NONBLOCK makes opening a pipe that has no writer return at once, leaving fstat to turn it
  // away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> text;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= LargestDatabaseFile) {
    std::string content(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t got = ::read(fd, content.data() + done, content.size() - done);
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    // A file that shrank after fstat ends the loop early; this drops the zeros never overwritten.
    content.resize(done);
    text = std::move(content);
  }
  ::close(fd);
  return text;
}

}  // namespace tarvolin::magic
