#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Declared by <magic.h>; kept out of this header so that users of the wrapper
// do not see the library's C interface.
struct magic_set;

namespace tarvolin::magic {

struct LibmagicCalls;

// The library's name with its interface version, as the dynamic loader finds
// it. It is opened by the first handle made, not when the program starts.
inline constexpr const char* LibmagicName = "libmagic.so.1";

// The system's file-type library could not be opened or its database loaded.
class MagicFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// libmagic's verdict on some bytes: what `file -b` and `file -b --mime-type`
// would print for a file that holds just them.
struct MagicVerdict {
  std::string Description;
  std::string Mime;
};

// One handle on libmagic with the system's compiled database loaded. A handle
// is not safe to share between threads: each worker keeps its own.
class MagicLibrary {
 public:
  // Opens the library if no handle did before, and loads the default database
  // (the one `file` uses). Throws MagicFailure.
  MagicLibrary();
  ~MagicLibrary();
  MagicLibrary(const MagicLibrary&) = delete;
  MagicLibrary& operator=(const MagicLibrary&) = delete;

  // The verdict on Bytes, the start of a file exactly as long as it was read
  // (never padded). Empty when the library gives no answer.
  std::optional<MagicVerdict> Describe(std::string_view bytes);
  // The description alone, at half the cost.
  std::optional<std::string> Description(std::string_view bytes);
  // The verdict on the file open under Descriptor, at its start, which the
  // library reads itself, as far as it needs and at most MagicHeadLength
  // bytes: it sees what a copy of the head would hide (a gzip member's size
  // in its last bytes, an ELF program's dynamic section). Where the
  // description says what the type is (unknown data, text of no known kind,
  // no bytes), the second call for the type is spared.
  std::optional<MagicVerdict> DescribeOpenFile(int descriptor);
  // The same, for a file whose start is Head: a text file is read as far as
  // file(1) reads any file, as libmagic's tests of JSON and CSV parse the
  // whole text (a JSON file cut short reads as HTML).
  std::optional<MagicVerdict> DescribeOpenFile(int descriptor, std::string_view head);
  // The MIME type alone (the description left empty), read as DescribeOpenFile
  // reads the file, in one evaluation of the library's rules.
  std::optional<MagicVerdict> TypeOfOpenFile(int descriptor, std::string_view head);

 private:
  std::optional<MagicVerdict> DescribeOpenFile(int descriptor, std::size_t most);
  void ReadAtMost(std::size_t most);

  const LibmagicCalls& calls_;
  magic_set* cookie_;
  std::size_t most_ = 0;
};

// The library's version, "5.44" for 544, as file --version gives it; opens
// the library if no handle did before. Throws MagicFailure.
std::string LibmagicVersion();

// How much of a file's start libmagic reads (of standard input's data, is
// given). Its verdicts on the first 64 KiB agree with what it says of the
// whole file on nearly every file.
inline constexpr std::size_t MagicHeadLength = std::size_t{64} * 1024;
// How much of a text file it reads: as much as file(1) reads of any file.
inline constexpr std::size_t MagicTextLength = std::size_t{7} * 1024 * 1024;

// libmagic's answer for bytes it does not recognise.
inline constexpr std::string_view UnknownDescription = "data";

}  // namespace tarvolin::magic
