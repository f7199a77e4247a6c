#include "analysis/mount_table.h"

#include <linux/magic.h>
#include <mntent.h>
#include <sys/stat.h>
#include <sys/vfs.h>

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

// The same file systems by the magic number fstatfs gives.
struct PseudoMagic {
  long Magic;
  std::string_view Type;
};
constexpr std::array<PseudoMagic, 22> PseudoMagics{{
    {AUTOFS_SUPER_MAGIC, "autofs"},
    {BINFMTFS_MAGIC, "binfmt_misc"},
    {BPF_FS_MAGIC, "bpf"},
    {CGROUP_SUPER_MAGIC, "cgroup"},
    {CGROUP2_SUPER_MAGIC, "cgroup2"},
    {0x62656570, "configfs"},
    {DEBUGFS_MAGIC, "debugfs"},
    {DEVPTS_SUPER_MAGIC, "devpts"},
    {EFIVARFS_MAGIC, "efivarfs"},
    {0x65735543, "fusectl"},
    {HUGETLBFS_MAGIC, "hugetlbfs"},
    {0x19800202, "mqueue"},
    {0x6e667364, "nfsd"},
    {NSFS_MAGIC, "nsfs"},
    {PROC_SUPER_MAGIC, "proc"},
    {PSTOREFS_MAGIC, "pstore"},
    {0x67596969, "rpc_pipefs"},
    {SECURITYFS_MAGIC, "securityfs"},
    {SELINUX_MAGIC, "selinuxfs"},
    {SYSFS_MAGIC, "sysfs"},
    {TRACEFS_MAGIC, "tracefs"},
    {XENFS_SUPER_MAGIC, "xenfs"},
}};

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

std::string_view PseudoFileSystemHolding(int descriptor) {
  struct statfs info {};
  if (::fstatfs(descriptor, &info) != 0) return {};
  // f_type is signed on some targets: compared as the 32 bits the kernel set.
  const auto magic = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFUL;
  for (const PseudoMagic& pseudo : PseudoMagics) {
    if (static_cast<unsigned long>(pseudo.Magic) == magic) return pseudo.Type;
  }
  return {};
}

}  // namespace tarvolin
