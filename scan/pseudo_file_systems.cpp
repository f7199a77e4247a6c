#include "scan/pseudo_file_systems.h"

#include <sys/stat.h>

#include "analysis/mount_table.h"

namespace tarvolin::cli {

PseudoFileSystems PseudoFileSystems::Mounted() {
  PseudoFileSystems mounted;
  for (const Mount& mount : ReadMountTable()) {
    if (!IsPseudoFileSystem(mount.Type)) continue;
    struct stat info {};
    if (::stat(mount.Directory.c_str(), &info) == 0) mounted.types_[info.st_dev] = mount.Type;
  }
  return mounted;
}

const std::string* PseudoFileSystems::TypeOn(dev_t device) const {
  const auto found = types_.find(device);
  return found == types_.end() ? nullptr : &found->second;
}

}  // namespace tarvolin::cli
