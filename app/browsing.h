#pragma once

#include <future>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvolin {

// A directory that cannot be read. Its message is the system's description.
class BrowseFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a directory holds, as the window lists it. Names are byte strings,
// exactly as the file system gives them, so a name that is not valid UTF-8
// still names its file.
struct DirectoryEntries {
  // Directories (symbolic links to one included), hidden ones left out, in
  // NameLess order.
  std::vector<std::string> Subdirectories;
  // Regular files (symbolic links to one included), hidden ones too, in
  // NameLess order. Pipes, sockets and device nodes are not listed.
  std::vector<std::string> Files;
};

// Reads Directory afresh. Throws BrowseFailure when it cannot be opened.
DirectoryEntries ReadDirectory(const std::string& directory);

// ReadDirectory for a window that reads the same directory again and again
// (a new pattern, F5): a directory that gives the same names in the same
// order as last time is not sorted again.
class DirectoryReader {
 public:
  DirectoryReader();
  ~DirectoryReader();
  DirectoryReader(const DirectoryReader&) = delete;
  DirectoryReader& operator=(const DirectoryReader&) = delete;

  // Starts reading Directory on a thread of its own, for the next Read of it
  // to take (a window reads its first directory while it builds itself).
  void ReadAhead(const std::string& directory);
  // Valid until the next Read. Throws BrowseFailure as ReadDirectory does.
  const DirectoryEntries& Read(const std::string& directory);

 private:
  struct Listing {
    DirectoryEntries Unsorted;
    DirectoryEntries Sorted;
  };
  void Keep(const std::string& directory, Listing listing);

  std::string directory_;
  DirectoryEntries unsorted_;
  DirectoryEntries sorted_;
  std::string aheadDirectory_;
  std::future<Listing> ahead_;
};

// Names beginning with "." are hidden on Linux.
bool IsHidden(const std::string& name);

// Name order of the lists: letters compared without regard to ASCII case,
// ties broken by the bytes, so the order is total and stable.
bool NameLess(const std::string& a, const std::string& b);

// Directory and name with exactly one "/" between them: none is added when the
// directory already ends with one, as "/" does.
std::string JoinPath(const std::string& directory, const std::string& name);

// The directories from "/" down to Directory, itself last:
// "/home/ann" gives "/", "/home", "/home/ann".
std::vector<std::string> PathChain(const std::string& directory);

// The last component of a path, or "/" for the root.
std::string LastComponent(const std::string& path);

// The directory holding Path ("/home/ann" for "/home/ann/notes.txt", "/" for
// "/etc" and for "/" itself). Trailing slashes are no component.
std::string ParentDirectory(const std::string& path);

// Path without its trailing slashes; "/" stays as it is.
std::string WithoutTrailingSlashes(std::string path);

// Whether Path names a directory, after following links.
bool IsDirectory(const std::string& path);

// The process's current directory, or "/" when it cannot be found (it was
// removed, say).
std::string CurrentDirectory();

}  // namespace tarvolin
