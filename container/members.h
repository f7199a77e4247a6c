#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "container/byte_source.h"

namespace tarvolin::container {

// One member of an archive as it streams past: never written anywhere, only
// its first bytes held.
struct Member {
  // Its path inside the outermost archive: "dir/file.txt", or through the
  // archives it is nested in, "inner.zip#dir/file.txt". A "#" or "%" in a
  // name is written "%23" or "%25", so that no name can pass for a nesting.
  std::string_view Path;
  // Its own name, exactly as its archive stores it, and the path of that
  // archive as Path gives it (empty for the outermost archive's members).
  std::string_view Name;
  std::string_view Archive;
  // Its first bytes: all of it when Whole.
  std::string_view Bytes;
  // Its length as the archive gives it (the bytes held, when Whole).
  std::uint64_t Length = 0;
  bool Whole = false;
  // 1 for the archive's own members, 2 for theirs, and so on.
  int Depth = 1;
};

class MemberSink {
 public:
  virtual ~MemberSink() = default;
  virtual void TakeMember(const Member& member) = 0;
  // Asked after each member: empty, or why the sink takes no more (what it
  // holds has grown too large), which then ends the listing as its problem.
  virtual std::string_view Refusal() const { return {}; }
};

struct MemberLimits {
  // Archives in archives are opened to this depth.
  int MaxDepth = 3;
  // Members told at most, at every depth together.
  std::size_t MaxMembers = 10000;
  // A member this long or shorter is held whole, so that an archive or a
  // document in it can be read as a file of its own.
  std::size_t WholeBytes = 1 << 20;
  // How many bytes all members may decompress to, counted over every depth,
  // before the listing stops: this many, and 100 for each byte of the file.
  // Every entry's header counts too, whatever its kind, with its names: a
  // tar of long names or of links expands as far as one of long files.
  std::uint64_t ExpansionBytes = std::uint64_t{64} << 20;
  std::uint64_t ExpansionRatio = 100;
};

// Each regular member of the ZIP, tar (plain or compressed), 7z or cab file
// in Source, in the archive's order, each member followed by the members of
// the archive it is, to MaxDepth. False when Source is none of these;
// otherwise Problem is empty or says why the listing stopped early. What
// fails in the readers, short of the file's own reads, is the Problem too.
bool ListMembers(ByteSource& source, MemberSink& sink, std::string& problem,
                 const MemberLimits& limits = {});

// Appends Name to a member's path, "#" and "%" written "%23" and "%25".
void AppendMemberName(std::string& path, std::string_view name);

// Head starts the way a ZIP, tar, 7z, cab or a compressed file does.
bool LooksLikeArchive(std::string_view head);

}  // namespace tarvolin::container
