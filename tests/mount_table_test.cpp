/*
 * Feeds ReadMountTable a temporary table with escaped names and a path that does not exist, then
 * checks which file system types IsPseudoFileSystem counts as the kernel's own.
 */
#include "analysis/mount_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tarvolin {
namespace {

TEST(MountTable, ReadsEachMountWithItsEscapesUndone) {
  // mkstemp writes the chosen name over the six X characters in place, so they must come last and
  // the string must be modifiable.
  std::string name = (std::filesystem::temp_directory_path() / "tarvolin-mounts-XXXXXX").string();
  const int descriptor = ::mkstemp(name.data());
  ASSERT_GE(descriptor, 0);
  ::close(descriptor);
  // The doubled backslashes put octal escapes into the file: \040 is a space, \011 a tab and \134
  // a backslash.
  std::ofstream(name) << "overlay / overlay rw,relatime 0 0\n"
                         "proc /proc proc rw,nosuid 0 0\n"
                         "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
                         "/dev/sdc1 /media/tab\\011and\\134slash ext4 rw 0 0\n";
  const std::vector<Mount> mounts = ReadMountTable(name.c_str());
  // Removed before the assertions, because a failing ASSERT leaves the test at once and would
  // leave the file behind.
  std::filesystem::remove(name);
  ASSERT_EQ(mounts.size(), 4u);
  EXPECT_EQ(mounts[0].Directory, "/");
  EXPECT_EQ(mounts[1].Type, "proc");
  EXPECT_EQ(mounts[2].Directory, "/media/usb stick");
  EXPECT_EQ(mounts[3].Directory, "/media/tab\tand\\slash");
  EXPECT_EQ(mounts[3].Type, "ext4");
}

TEST(MountTable, ATableThatCannotBeReadListsNothing) {
  EXPECT_TRUE(ReadMountTable("/nonexistent/mounts").empty());
  EXPECT_FALSE(ReadMountTable().empty());  // this process's own
}

TEST(MountTable, PseudoFileSystemsAreTheKernelsOwn) {
  for (const char* type : {"proc", "sysfs", "devtmpfs", "devpts", "debugfs", "tracefs",
                           "securityfs", "cgroup", "cgroup2", "bpf", "configfs", "fusectl",
                           "pstore", "mqueue", "efivarfs", "binfmt_misc", "autofs"}) {
    EXPECT_TRUE(IsPseudoFileSystem(type)) << type;
  }
  // tmpfs, overlay and fuse do not count although no disk need lie beneath them, and procfs shows
  // that proc must match whole.
  for (const char* type : {"ext4", "xfs", "btrfs", "vfat", "tmpfs", "overlay", "nfs", "fuse",
                           "iso9660", "procfs", ""}) {
    EXPECT_FALSE(IsPseudoFileSystem(type)) << type;
  }
}

}  // namespace
}  // namespace tarvolin
