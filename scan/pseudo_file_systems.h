#pragma once

#include <sys/types.h>

#include <map>
#include <string>

namespace tarvolin::cli {

// The pseudo file systems mounted in this process's mount table, known by
// their device numbers, so that a directory is recognised as one of them
// whatever path leads to it.
class PseudoFileSystems {
 public:
  // Reads the mount table, once.
  static PseudoFileSystems Mounted();

  // The type of the pseudo file system on Device, or nullptr when there is none.
  const std::string* TypeOn(dev_t device) const;

 private:
  std::map<dev_t, std::string> types_;
};

}  // namespace tarvolin::cli
