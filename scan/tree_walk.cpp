#include "scan/tree_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace tarvolin::scan {

TreeWalk::TreeWalk(Diagnostics& diagnostics, bool enterOnce, unsigned listingThreads)
    : diagnostics_(diagnostics), enterOnce_(enterOnce), listingThreads_(listingThreads) {}

WalkOrder TreeWalk::NextOrder() {
  if (listed_.empty()) return {walks_++};
  WalkOrder order = listed_.back().Order;
  order.push_back(static_cast<std::uint32_t>(listed_.back().Position - 1));
  return order;
}

void TreeWalk::Enter(const std::string& path, const DescendRule& rule) {
  // As opendir opens a directory.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    diagnostics_.Error("cannot read directory " + path + ": " + std::strerror(errno));
    return;
  }
  List(path, descriptor, rule);
}

void TreeWalk::Enter(const std::string& path, const Current& entry, bool followedLink,
                     const struct stat& before, const DescendRule& rule) {
  const auto replaced = [&] {
    diagnostics_.Error("cannot read directory " + path +
                       ": no longer the directory its parent listed");
  };
  const int descriptor =
      ::openat(entry.Directory->Descriptor(), entry.Name,
               O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC | (followedLink ? 0 : O_NOFOLLOW));
  if (descriptor < 0) {
    // A link or a file in the place of the directory.
    if (!followedLink && (errno == ELOOP || errno == ENOTDIR)) return replaced();
    diagnostics_.Error("cannot read directory " + path + ": " + std::strerror(errno));
    return;
  }
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || info.st_dev != before.st_dev ||
      info.st_ino != before.st_ino) {
    ::close(descriptor);
    return replaced();
  }
  List(path, descriptor, rule);
}

void TreeWalk::EnterListed(const std::string& path, const Current& entry, const DescendRule& rule) {
  WalkOrder order = NextOrder();
  const std::shared_ptr<WantedDirectory>* wanted = nullptr;
  if (!listed_.empty()) {
    const Listed& parent = listed_.back();
    const std::size_t k = parent.Position - 1;
    if (k < parent.Subdirectories.size() && parent.Subdirectories[k]) {
      wanted = &parent.Subdirectories[k];
    }
  }
  DirectoryListing listing;
  if (wanted != nullptr) {
    listing = ahead_->Take(**wanted);
  } else {
    listing = OpenAndList(*entry.Directory, entry.Name, rule);
    if (ahead_) ahead_->Want(path, order, rule, listing);
  }
  Push(path, std::move(listing), std::move(order));
}

// Takes over Descriptor, held from then on by the walk and by the batches
// that hold the directory's files.
void TreeWalk::List(const std::string& path, int descriptor, const DescendRule& rule) {
  DirectoryListing listing;
  if (::fstat(descriptor, &listing.Info) != 0) {
    diagnostics_.Error("cannot read directory " + path + ": " + std::strerror(errno));
    ::close(descriptor);
    return;
  }
  listing.Open = std::make_shared<const WalkedDirectory>(descriptor, listing.Info.st_dev);
  WalkOrder order = NextOrder();
  // Links may lead back into a directory already walked, even an ancestor:
  // such a one is not read.
  if (enterOnce_ && entered_.contains({listing.Info.st_dev, listing.Info.st_ino})) return;
  if (const int error = ListDirectory(descriptor, listing.Listed); error != 0) {
    listing.Failure = std::strerror(error);
  }
  if (listingThreads_ > 0 && !ahead_) ahead_ = std::make_unique<ListingAhead>(listingThreads_);
  if (ahead_) ahead_->Want(path, order, rule, listing);
  Push(path, std::move(listing), std::move(order));
}

void TreeWalk::Push(const std::string& path, DirectoryListing listing, WalkOrder order) {
  if (listing.Refused) return;
  if (!listing.Open) {
    diagnostics_.Error("cannot read directory " + path + ": " + listing.Failure);
    return;
  }
  // Links may lead back into a directory already walked, even an ancestor.
  if (enterOnce_ && !entered_.emplace(listing.Info.st_dev, listing.Info.st_ino).second) return;
  if (!listing.Failure.empty()) {
    diagnostics_.Error("cannot read directory " + path + ": " + listing.Failure);
  }
  listed_.push_back({path, std::move(listing.Open), std::move(listing.Listed),
                     std::move(listing.Subdirectories), 0, std::move(order)});
}

bool TreeWalk::Next(std::string& path, Current& entry) {
  while (!listed_.empty()) {
    Listed& top = listed_.back();
    if (top.Position == top.Entries.Entries.size()) {
      listed_.pop_back();
      continue;
    }
    const DirectoryEntry& listed = top.Entries.Entries[top.Position++];
    const std::string_view name = top.Entries.NameOf(listed);
    path = top.Path;
    if (path.back() != '/') path += '/';
    path += name;
    entry.Directory = top.Open;
    entry.Name = path.c_str() + (path.size() - name.size());
    entry.Kind = listed.Kind;
    entry.Inode = listed.Inode;
    entry.Depth = top.Order.size();
    return true;
  }
  return false;
}

}  // namespace tarvolin::scan
