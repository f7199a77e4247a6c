#include "analysis/mount_table.h"

#include <mntent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace tarvolin {

namespace {

constexpr std::array<std::string_view, 23> PseudoFileSystemTypes{
    "autofs",     "binfmt_misc", "bpf",      "cgroup",   "cgroup2", "configfs",
    "debugfs",    "devpts",      "devtmpfs", "efivarfs", "fusectl", "hugetlbfs",
    "mqueue",     "nfsd",        "nsfs",     "proc",     "pstore",  "rpc_pipefs",
    "securityfs", "selinuxfs",   "sysfs",    "tracefs",  "xenfs"};

}  // namespace

std::vector<Mount> ReadMountTable(const char* table) {
  std::vector<Mount> mounts;
  std::FILE* stream = ::setmntent(table, "re");
  if (stream == nullptr) return mounts;
  mntent entry{};
  char buffer[4 * 4096];
  while (::getmntent_r(stream, &entry, buffer, sizeof buffer) != nullptr)
    mounts.push_back({entry.mnt_dir, entry.mnt_type});
  ::endmntent(stream);
  return mounts;
}

bool IsPseudoFileSystem(std::string_view type) {
  return std::find(PseudoFileSystemTypes.begin(), PseudoFileSystemTypes.end(), type) !=
         PseudoFileSystemTypes.end();
}

MountedPseudoFileSystems MountedPseudoFileSystems::Read() {
  MountedPseudoFileSystems mounted;
  for (const Mount& mount : ReadMountTable()) {
    if (!IsPseudoFileSystem(mount.Type)) continue;
    struct stat info {};
    if (::stat(mount.Directory.c_str(), &info) == 0) mounted.types_[info.st_dev] = mount.Type;
  }
  return mounted;
}

const std::string* MountedPseudoFileSystems::TypeOn(dev_t device) const {
  const auto found = types_.find(device);
  return found == types_.end() ? nullptr : &found->second;
}

}  // namespace tarvolin
