#pragma once

#include <memory>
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

// Reads Directory afresh. Throws BrowseFailure when it cannot be opened or
// its listing fails part way.
DirectoryEntries ReadDirectory(const std::string& directory);

// One reading of a directory: the entries in the order the file system gave
// them, and as the lists show them.
struct DirectoryListing {
  std::string Directory;
  DirectoryEntries Unsorted;
  DirectoryEntries Sorted;
};

// Reads Directory afresh, for a window that reads the same directory again
// and again (a new pattern, F5): when Previous is a listing of it with the
// same names in the same order, Previous itself is given back rather than
// sorted again. Touches nothing else, so it runs on any thread. Throws
// BrowseFailure as ReadDirectory does.
std::shared_ptr<const DirectoryListing> ReadListing(
    const std::string& directory, const std::shared_ptr<const DirectoryListing>& previous);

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
