#include "app/mounts.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/browsing.h"

namespace tarvolin {

namespace {

bool IsUnder(std::string_view path, std::string_view directory) {
  return path == directory || (path.starts_with(directory) && path.size() > directory.size() &&
                               path[directory.size()] == '/');
}

bool IsSystemPlace(std::string_view mountPoint) {
  if (IsUnder(mountPoint, "/run/media")) return false;
  for (std::string_view place : {"/proc", "/sys", "/dev", "/run", "/snap"}) {
    if (IsUnder(mountPoint, place)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> DriveRoots(const std::vector<Mount>& mounts) {
  std::vector<std::string> others;
  for (const Mount& mount : mounts) {
    const std::string& root = mount.Directory;
    if (root == "/" || root.empty() || root.front() != '/') continue;
    if (IsSystemPlace(root) || IsPseudoFileSystem(mount.Type)) continue;
    others.push_back(root);
  }
  std::sort(others.begin(), others.end(), NameLess);
  others.erase(std::unique(others.begin(), others.end()), others.end());
  std::vector<std::string> roots{"/"};
  roots.insert(roots.end(), others.begin(), others.end());
  return roots;
}

std::vector<std::string> MountedRoots() {
  std::vector<std::string> roots;
  for (const std::string& root : DriveRoots(ReadMountTable())) {
    struct stat info {};
    if (root == "/" || (::stat(root.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
      roots.push_back(root);
    }
  }
  return roots;
}

std::size_t DriveOf(const std::vector<std::string>& drives, const std::string& directory) {
  std::size_t best = 0;
  std::size_t bestLength = 0;
  for (std::size_t i = 0; i < drives.size(); ++i) {
    const std::string& root = drives[i];
    const bool holds = root == "/" || IsUnder(directory, root);
    if (holds && root.size() > bestLength) {
      best = i;
      bestLength = root.size();
    }
  }
  return best;
}

}  // namespace tarvolin
