#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin {

// One line of the mount table: where a file system is mounted, and its type.
struct Mount {
  std::string Directory;
  std::string Type;
};

// The mounts Table lists, in its order, read with the C library's getmntent
// (which also undoes the table's octal escapes, "\040" for a blank). This
// process's own table by default; empty when the table cannot be read.
std::vector<Mount> ReadMountTable(const char* table = "/proc/self/mounts");

// Kernel and other pseudo file systems. Their files are made up when read,
// and reading some of them changes the system (each read of /proc/kmsg takes
// messages out of the kernel's log), so neither the drive list nor a
// recursive scan goes into them.
bool IsPseudoFileSystem(std::string_view type);

// The pseudo file systems mounted in this process's mount table, known by
// their device numbers, so that a directory is recognised as one of them
// whatever path leads to it.
class MountedPseudoFileSystems {
 public:
  // Reads the mount table, once.
  static MountedPseudoFileSystems Read();

  // The type of the pseudo file system on Device, or nullptr when there is none.
  const std::string* TypeOn(dev_t device) const;

 private:
  std::map<dev_t, std::string> types_;
};

// The type of the pseudo file system that holds the open file Descriptor, as
// the kernel's file system magic number says it ("proc", "tracefs"), or
// empty when it is on none or cannot be asked. (devtmpfs shares its number
// with tmpfs, and its files are made by people, so it is not named here.)
std::string_view PseudoFileSystemHolding(int descriptor);

}  // namespace tarvolin
