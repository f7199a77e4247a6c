#include <sys/stat.h>

#include <algorithm>

#include "analysis/file_access.h"

namespace tarvolin {

void MemoryFileAccess::Add(const std::string& path, std::string content) {
  File& file = files_[path];
  file.Owned = std::move(content);
  // The map's nodes stay where they are, so the view stays valid.
  file.Content = file.Owned;
}

void MemoryFileAccess::AddUnowned(const std::string& path, std::string_view content) {
  File& file = files_[path];
  file.Owned.clear();
  file.Content = content;
}

void MemoryFileAccess::FailFromOperation(int operation, std::string description) {
  failFrom_ = operation;
  failure_ = std::move(description);
}

void MemoryFileAccess::Count() {
  const int operation = operations_++;
  if (failFrom_ && operation >= *failFrom_) throw AnalysisFailure(failure_);
}

std::string_view MemoryFileAccess::OpenFile() const {
  // Reading a file that is not open is a fault of the caller, not of a file.
  if (open_ == nullptr) throw std::logic_error("no file is open");
  return open_->Content;
}

Opened MemoryFileAccess::Open(const std::string& path) {
  Close();
  head_ = {};
  found_ = false;
  ++opens_;
  Count();
  const auto found = files_.find(path);
  if (found == files_.end()) return Opened::Nothing;
  open_ = &found->second;
  found_ = true;
  head_ = open_->Content.substr(0, std::min(open_->Content.size(), headLength_));
  return Opened::File;
}

std::string_view MemoryFileAccess::Head() const { return head_; }

unsigned MemoryFileAccess::FoundKind() const { return found_ ? S_IFREG : 0; }

void MemoryFileAccess::ReadAt(std::uint64_t offset, std::span<char> into) {
  const std::string_view content = OpenFile();
  // As on disk, what the head holds, or knows to be past the end, needs no
  // operation of its own.
  const std::size_t headSize = Head().size();
  const bool served =
      headSize < headLength_ || (offset <= headSize && into.size() <= headSize - offset);
  if (!served) Count();
  std::fill(into.begin(), into.end(), '\0');
  if (offset < content.size()) {
    const std::size_t start = static_cast<std::size_t>(offset);
    content.copy(into.data(), std::min(into.size(), content.size() - start), start);
  }
}

std::uint64_t MemoryFileAccess::FileLength() {
  const std::string_view content = OpenFile();
  Count();
  return content.size();
}

}  // namespace tarvolin
