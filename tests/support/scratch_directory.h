#pragma once

#include <string>

namespace tarvolin::testing {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory();

  const std::string& Path() const { return path_; }
  // Path of Name inside, after writing Content to it.
  std::string Write(const std::string& name, const std::string& content) const;
  std::string MakeDirectory(const std::string& name) const;
  std::string MakePipe(const std::string& name) const;
  std::string MakeLink(const std::string& name, const std::string& target) const;

 private:
  std::string path_;
};

}  // namespace tarvolin::testing
