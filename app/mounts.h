#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/mount_table.h"

namespace tarvolin {

// The drive list of Linux: the roots of the mounted file systems a user works
// in, "/" first, then the others in NameLess order, each once. Kernel and
// other pseudo file systems (proc, sysfs, cgroup, ...) and mounts under
// /proc, /sys, /dev, /run (except /run/media) and /snap are left out.
std::vector<std::string> DriveRoots(const std::vector<Mount>& mounts);

// DriveRoots of this process's mount table, keeping only mount points that
// are directories (a container binds single files too). Just "/" when the
// table cannot be read.
std::vector<std::string> MountedRoots();

// The index in Drives of the drive holding Directory: the longest root that
// is Directory itself or one of its parents; 0 when none is.
std::size_t DriveOf(const std::vector<std::string>& drives, const std::string& directory);

}  // namespace tarvolin
