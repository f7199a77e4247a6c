/*
 * Makes a uniquely named directory for one test, puts in it the files, directories, pipes and
 * links the test asks for, and removes the whole tree in the destructor, so the paths handed out
 * go stale with the object.
 */
#include "tests/support/scratch_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace tarvolin::testing {

ScratchDirectory::ScratchDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarvolin-test-XXXXXX";
  // mkdtemp replaces the six X's in place, so it needs a writable, zero-terminated copy of the
  // pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

ScratchDirectory::~ScratchDirectory() {
  // Given an error code, remove_all does not throw a filesystem error, which must not leave a
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(path_), ignored);
}

std::string ScratchDirectory::Write(const std::string& name, const std::string& content) const {
  std::string path = path_ + "/" + name;
  // The temporary stream closes at the end of this statement, before the path is returned.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string ScratchDirectory::MakeDirectory(const std::string& name) const {
  std::string path = path_ + "/" + name;
  ::mkdir(path.c_str(), 0755);
  return path;
}

std::string ScratchDirectory::MakePipe(const std::string& name) const {
  std::string path = path_ + "/" + name;
  ::mkfifo(path.c_str(), 0644);
  return path;
}

std::string ScratchDirectory::MakeLink(const std::string& name, const std::string& target) const {
  std::string path = path_ + "/" + name;
  if (::symlink(target.c_str(), path.c_str()) != 0) throw std::runtime_error("symlink failed");
  return path;
}

}  // namespace tarvolin::testing
