#include "scan/path_source.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "scan/standard_input.h"

namespace tarvolin::scan {

PathSource::PathSource(Settings settings, Diagnostics& diagnostics)
    : settings_(std::move(settings)),
      diagnostics_(diagnostics),
      walk_(diagnostics, settings_.FollowLinks, settings_.ListingThreads) {
  if (settings_.FilesFrom)
    list_.emplace(*settings_.FilesFrom, settings_.ListDelimiter, diagnostics);
}

bool PathSource::Next(std::string& path) {
  Listing unused;
  return Next(path, unused);
}

bool PathSource::Next(std::string& path, Listing& listing) {
  while (NextOfAnyShard(path, listing)) {
    if (!settings_.OnlyShard || inSubtree_ || settings_.OnlyShard->Holds(path)) return true;
  }
  return false;
}

bool PathSource::NextOfAnyShard(std::string& path, Listing& listing) {
  listing = {};
  inSubtree_ = false;
  while (true) {
    if (walking_) {
      if (NextInTree(path, listing)) return true;
      walking_ = false;
    }
    bool isArgument = false;
    if (!NextGiven(path, isArgument)) return false;
    if (isArgument && path == StandardInputPath) return true;
    struct stat info {};
    // Only a scan needs to know whether a given path is a directory; the
    // analysis makes its own existence check.
    if (settings_.Recursive && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      if (MayScan(path, info)) {
        walk_.Enter(path, descend_);
        walking_ = true;
      }
      continue;
    }
    return true;
  }
}

bool PathSource::NextGiven(std::string& path, bool& isArgument) {
  isArgument = argument_ < settings_.Arguments.size();
  if (isArgument) {
    path = settings_.Arguments[argument_++];
    return true;
  }
  return list_ && list_->Next(path);
}

// A given directory is scanned unless it is on a pseudo file system: those
// are left alone even when named, since a scan would read every file there.
bool PathSource::MayScan(const std::string& directory, const struct stat& info) {
  if (!pseudo_) pseudo_ = MountedPseudoFileSystems::Read();
  if (const std::string* type = pseudo_->TypeOn(info.st_dev)) {
    diagnostics_.Error(directory + " is on a pseudo file system (" + *type +
                       "), which a scan does not read; name its files to analyse them");
    return false;
  }
  scannedDevice_ = info.st_dev;
  descend_ = {&*pseudo_, settings_.OneFileSystem, scannedDevice_,
              settings_.FollowLinks ? std::nullopt : settings_.OnlyShard};
  return true;
}

// Beneath a given directory, a scan does not go into a pseudo file system,
// nor into any other file system with --one-file-system. Info is what stat
// says of the directory: through a link (with FollowLinks), what counts is
// where it leads.
bool PathSource::MayDescend(const struct stat& info) const {
  if (pseudo_->TypeOn(info.st_dev) != nullptr) return false;
  return !settings_.OneFileSystem || info.st_dev == scannedDevice_;
}

namespace {

unsigned char KindOf(mode_t mode) {
  return S_ISLNK(mode) ? DT_LNK : S_ISDIR(mode) ? DT_DIR : S_ISREG(mode) ? DT_REG : DT_UNKNOWN;
}

}  // namespace

// The next regular file beneath the given directory; the directories met on
// the way are entered, as the rules above allow. Entries are asked about from
// the directory that listed them, by name.
bool PathSource::NextInTree(std::string& path, Listing& listing) {
  TreeWalk::Current entry;
  while (walk_.Next(path, entry)) {
    const int directory = entry.Directory->Descriptor();
    unsigned char kind = entry.Kind;
    ino_t inode = entry.Inode;
    // What fstatat says of the entry, once a call has had to ask; for an
    // entry that is no link, following links says the same.
    struct stat info {};
    bool statted = false;
    if (kind == DT_UNKNOWN) {
      if (::fstatat(directory, entry.Name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
      statted = !S_ISLNK(info.st_mode);
      kind = KindOf(info.st_mode);
      inode = info.st_ino;
    }
    bool followed = false;
    if (kind == DT_LNK) {
      // Left out unless followed, as find does: a link's file is usually met
      // under its own name too, and a link to a directory could make a loop.
      // A dangling or looping link is left out either way.
      if (!settings_.FollowLinks || ::fstatat(directory, entry.Name, &info, 0) != 0) continue;
      statted = followed = true;
      kind = KindOf(info.st_mode);
    }
    if (kind == DT_DIR && !descend_.Enters(path, entry.Depth)) continue;
    if (kind == DT_DIR && !statted) {
      // As the listing gave it: the walk opens it by name, and tells or
      // leaves out what it finds in its place.
      walk_.EnterListed(path, entry, descend_);
      continue;
    }
    if (kind == DT_DIR) {
      // A directory fstatat cannot see is not entered: the entry is gone, or
      // its directory denies search, which a listing of it would tell.
      if (!statted) {
        diagnostics_.Error("cannot read directory " + path + ": " + std::strerror(errno));
        continue;
      }
      if (!S_ISDIR(info.st_mode)) {
        diagnostics_.Error("cannot read directory " + path +
                           ": no longer the directory its parent listed");
        continue;
      }
      if (MayDescend(info)) walk_.Enter(path, entry, followed, info, descend_);
      continue;
    }
    if (kind != DT_REG) continue;
    listing = {entry.Directory, followed ? 0 : inode, followed};
    inSubtree_ = descend_.InSubtree(entry.Depth);
    return true;
  }
  return false;
}

}  // namespace tarvolin::scan
