#include "scan/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <system_error>

#include "common/per_thread.h"

namespace tarvolin::scan {

namespace {

// A call a signal interrupted is made again, but only so often (a FUSE server
// can interrupt every one).
constexpr int InterruptedCallRetries = 100;

// Listings made ahead that may wait for the walk at once: enough to keep the
// threads ahead of a walk through many small directories, few enough that
// what they hold stays small.
constexpr std::size_t ListingsAhead = 512;

// How often the walk looks whether the listing it needs is made before it
// sleeps until it is.
constexpr int SpinsBeforeSleeping = 200;

constexpr const char* NoLongerListed = "no longer the directory its parent listed";
// Short enough to be held without an allocation of its own.
constexpr const char* OutOfMemory = "Out of memory";

// How often a listing waiting for a directory to close looks again.
constexpr std::chrono::milliseconds RoomLookInterval{5};

thread_local bool listingThread = false;

// Directories let go of that may wait for a listing thread to close them.
constexpr std::size_t MostWaitingToClose = 128;

void CloseCounted(int descriptor) {
  ::close(descriptor);
  WalkedDirectory::CountClosed();
}

}  // namespace

void DirectoryCloser::Close(int descriptor) {
  // Descriptors grown scarce are not kept waiting.
  if (!listingThread && !WalkedDirectory::Crowded()) {
    std::vector<int> closing;
    {
      std::lock_guard lock(mutex_);
      if (!shut_) {
        waiting_.push_back(descriptor);
        // While the listing threads rest, no more than this many wait.
        if (waiting_.size() < MostWaitingToClose) return;
        closing.swap(waiting_);
      } else {
        closing.push_back(descriptor);
      }
    }
    for (int waiting : closing) CloseCounted(waiting);
    return;
  }
  CloseCounted(descriptor);
}

void DirectoryCloser::CloseWaiting(bool shut) {
  std::vector<int> closing;
  {
    std::lock_guard lock(mutex_);
    closing.swap(waiting_);
    shut_ = shut_ || shut;
  }
  for (int descriptor : closing) CloseCounted(descriptor);
}

int ListDirectory(int descriptor, DirectoryEntries& listed) {
  listed.Names.clear();
  listed.Entries.clear();
  // The entries as the kernel gives them, read straight into a buffer of
  // this thread's: no stream, and so none of the calls opening one makes.
  // Reading moves only the descriptor's position in the listing, which
  // opening its entries by name does not use.
  constexpr std::size_t BufferSize = std::size_t{32} * 1024;
  static PerThread<std::vector<char>>& perThread = *new PerThread<std::vector<char>>;
  std::vector<char>& buffer = perThread.Get();
  buffer.resize(BufferSize);
  int error = 0;
  int interrupted = 0;
  while (true) {
    const ssize_t got = ::getdents64(descriptor, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR && interrupted++ < InterruptedCallRetries) continue;
      error = errno;
      break;
    }
    if (got == 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer.data() + at);
      at += entry->d_reclen;
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      listed.Entries.push_back({static_cast<std::uint32_t>(listed.Names.size()),
                                static_cast<std::uint32_t>(name.size()), entry->d_type,
                                static_cast<ino_t>(entry->d_ino)});
      listed.Names += name;
    }
  }
  std::sort(listed.Entries.begin(), listed.Entries.end(),
            [&](const DirectoryEntry& a, const DirectoryEntry& b) {
              return listed.NameOf(a) < listed.NameOf(b);
            });
  return error;
}

bool DescendRule::Allows(const struct stat& directory) const {
  if (Pseudo != nullptr && Pseudo->TypeOn(directory.st_dev) != nullptr) return false;
  return !OneFileSystem || directory.st_dev == Device;
}

DirectoryListing OpenAndList(const WalkedDirectory& parent, const char* name,
                             const DescendRule& rule,
                             const std::shared_ptr<DirectoryCloser>& closer) {
  DirectoryListing listing;
  const int descriptor = ::openat(parent.Descriptor(), name,
                                  O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (descriptor < 0) {
    const int error = errno;
    // A link or a file in the place of the directory.
    if (error == ELOOP || error == ENOTDIR) {
      listing.Failure = NoLongerListed;
      return listing;
    }
    struct stat info {};
    if (::fstatat(parent.Descriptor(), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      listing.Failure = std::strerror(errno);
    } else if (!S_ISDIR(info.st_mode)) {
      listing.Failure = NoLongerListed;
    } else if (!rule.Allows(info)) {
      listing.Refused = true;
    } else {
      listing.Failure = std::strerror(error);
    }
    return listing;
  }
  if (::fstat(descriptor, &listing.Info) != 0) {
    listing.Failure = std::strerror(errno);
    ::close(descriptor);
    return listing;
  }
  if (!rule.Allows(listing.Info)) {
    listing.Refused = true;
    ::close(descriptor);
    return listing;
  }
  if (closer) {
    listing.Open = std::shared_ptr<const WalkedDirectory>(
        new WalkedDirectory(descriptor, listing.Info.st_dev),
        [closer](const WalkedDirectory* open) {
          std::unique_ptr<WalkedDirectory> owned(const_cast<WalkedDirectory*>(open));
          closer->Close(owned->Release());
        });
  } else {
    listing.Open = std::make_shared<const WalkedDirectory>(descriptor, listing.Info.st_dev);
  }
  if (const int error = ListDirectory(descriptor, listing.Listed); error != 0) {
    listing.Failure = std::strerror(error);
  }
  return listing;
}

ListingAhead::ListingAhead(unsigned threads) {
  for (unsigned i = 0; i < threads; ++i) {
    try {
      threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // the walk lists what no thread does itself
    }
  }
}

ListingAhead::~ListingAhead() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  threads_.clear();  // joins them
  closer_->CloseWaiting(true);
}

void ListingAhead::Want(const std::string& path, const WalkOrder& order, const DescendRule& rule,
                        DirectoryListing& listing) {
  listing.Subdirectories.clear();
  if (listing.Refused || !listing.Open) return;
  const DirectoryEntries& listed = listing.Listed;
  WalkOrder below = order;
  below.push_back(0);
  bool any = false;
  for (std::size_t k = 0; k < listed.Entries.size(); ++k) {
    const DirectoryEntry& entry = listed.Entries[k];
    if (entry.Kind != DT_DIR) continue;
    // The path as the walk builds it.
    std::string subdirectory = path;
    if (subdirectory.back() != '/') subdirectory += '/';
    const std::size_t nameAt = subdirectory.size();
    subdirectory += listed.NameOf(entry);
    // Another shard's subtree is not listed here either (order holds the
    // position of each directory on the way down: its size is the depth).
    if (!rule.Enters(subdirectory, order.size())) continue;
    if (!any) listing.Subdirectories.resize(listed.Entries.size());
    any = true;
    below.back() = static_cast<std::uint32_t>(k);
    listing.Subdirectories[k] = std::make_shared<WantedDirectory>(std::move(subdirectory), nameAt,
                                                                  listing.Open, below, rule);
  }
  if (any) Queue(listing.Subdirectories);
}

void ListingAhead::Queue(const std::vector<std::shared_ptr<WantedDirectory>>& subdirectories) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    for (const std::shared_ptr<WantedDirectory>& wanted : subdirectories) {
      if (wanted) waiting_.emplace(wanted->Order, wanted);
    }
    wake = idleThreads_ > 0 && readyListings_.load(std::memory_order_relaxed) < ListingsAhead;
  }
  if (wake) work_.notify_one();
}

DirectoryListing ListingAhead::Take(WantedDirectory& wanted) {
  using State = WantedDirectory::State;
  State progress = State::Waiting;
  if (wanted.Progress.compare_exchange_strong(progress, State::Listing,
                                              std::memory_order_acquire)) {
    // No thread has taken it up: it is listed here, now.
    DirectoryListing listing =
        OpenAndList(*wanted.Parent, wanted.Path.c_str() + wanted.NameAt, wanted.Rule, closer_);
    Want(wanted.Path, wanted.Order, wanted.Rule, listing);
    return listing;
  }
  if (progress == State::Listing) {
    // A thread is at it, and a listing takes about as long as being woken
    // would: the walk looks again for a moment before it sleeps.
    for (int look = 0; look < SpinsBeforeSleeping; ++look) {
      if (wanted.Progress.load(std::memory_order_acquire) == State::Listed) break;
      std::this_thread::yield();
    }
    wanted.Progress.wait(State::Listing, std::memory_order_acquire);
  }
  DirectoryListing listing = std::move(wanted.Result);
  // Threads that rested with the listings ahead all made are woken once
  // half of them are taken, so that each then lists many before resting.
  if (readyListings_.fetch_sub(1, std::memory_order_relaxed) == ListingsAhead / 2) {
    std::lock_guard lock(mutex_);
    if (idleThreads_ > 0) work_.notify_all();
  }
  return listing;
}

void ListingAhead::Work() {
  using State = WantedDirectory::State;
  listingThread = true;
  std::unique_lock lock(mutex_);
  while (true) {
    lock.unlock();
    closer_->CloseWaiting();
    lock.lock();
    ++idleThreads_;
    const auto workWaits = [&] {
      return stopping_ ||
             (!waiting_.empty() && readyListings_.load(std::memory_order_relaxed) < ListingsAhead);
    };
    // With the walk's directories at their bound, a listing waits for one
    // to close; nothing tells of that, so it looks again every so often.
    while (!workWaits() || (!stopping_ && WalkedDirectory::Crowded())) {
      if (workWaits()) {
        work_.wait_for(lock, RoomLookInterval);
      } else {
        work_.wait(lock);
      }
    }
    --idleThreads_;
    if (stopping_) return;
    const std::shared_ptr<WantedDirectory> wanted = std::move(waiting_.begin()->second);
    waiting_.erase(waiting_.begin());
    State progress = State::Waiting;
    // The walk may have come to it first and listed it itself.
    if (!wanted->Progress.compare_exchange_strong(progress, State::Listing,
                                                  std::memory_order_acquire))
      continue;
    // Another thread may help with what is left.
    if (!waiting_.empty() && idleThreads_ > 0) work_.notify_one();
    lock.unlock();
    DirectoryListing listing;
    try {
      listing = OpenAndList(*wanted->Parent, wanted->Path.c_str() + wanted->NameAt, wanted->Rule,
                            closer_);
      Want(wanted->Path, wanted->Order, wanted->Rule, listing);
    } catch (const std::bad_alloc&) {
      // The walk tells it as it would any directory it could not read.
      listing = DirectoryListing();
      listing.Failure = OutOfMemory;
    }
    wanted->Result = std::move(listing);
    readyListings_.fetch_add(1, std::memory_order_relaxed);
    wanted->Progress.store(State::Listed, std::memory_order_release);
    wanted->Progress.notify_one();
    lock.lock();
  }
}

}  // namespace tarvolin::scan
