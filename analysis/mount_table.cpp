#include "analysis/mount_table.h"

#include <mntent.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace tarvolin {

namespace {

constexpr std::array<std::string_view, 23> PseudoFileSystems{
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
  return std::find(PseudoFileSystems.begin(), PseudoFileSystems.end(), type) !=
         PseudoFileSystems.end();
}

}  // namespace tarvolin
