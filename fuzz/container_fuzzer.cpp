// The container readers over one file held in memory, whatever its bytes.
//
// Input: the file's content, whole. Checked after each run: the verdict is a
// type or nothing, a type with a well-formed MIME name; a reader that has
// just read another file gives the same verdict again, so that nothing of
// one file leaks into the next; the head may be shorter than the file
// (every read then reaches the file itself), except that a compressed
// stream's head may tell less. The start is decompressed no
// further than asked, and the members listed no deeper and no more than the
// limits allow, each holding no more than its share.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "container/identify_container.h"
#include "container/members.h"
#include "container/stream_start.h"
#include "container/uncompress.h"
#include "fuzz_check.h"

namespace {

using namespace tarvolin::container;

// Bytes in memory of which only the first HeadLength count as the head.
class ShortHeadSource final : public ByteSource {
 public:
  ShortHeadSource(std::string_view bytes, std::size_t headLength)
      : bytes_(bytes), whole_(bytes), headLength_(headLength) {}
  std::string_view Head() const override { return bytes_.substr(0, headLength_); }
  std::uint64_t Length() override { return bytes_.size(); }
  void ReadAt(std::uint64_t offset, std::span<char> into) override { whole_.ReadAt(offset, into); }

 private:
  std::string_view bytes_;
  MemorySource whole_;
  std::size_t headLength_;
};

struct Seen {
  std::string Mime;
  std::string Problem;
};

Seen Identify(ContainerReader& reader, ByteSource& source, bool headTellsNothing = false) {
  const ContainerVerdict& verdict = reader.Identify(source, headTellsNothing);
  if (verdict.Found()) FUZZ_CHECK(verdict.Mime.find('/') != std::string::npos);
  if (!verdict.Found()) FUZZ_CHECK(verdict.Problem.empty());
  return {verdict.Mime, verdict.Problem};
}

// Checks each member against the limits as it streams past.
class CheckedMembers final : public MemberSink {
 public:
  explicit CheckedMembers(const MemberLimits& limits) : limits_(limits) {}
  void TakeMember(const Member& member) override {
    ++count_;
    FUZZ_CHECK(count_ <= limits_.MaxMembers);
    FUZZ_CHECK(member.Depth >= 1 && member.Depth <= limits_.MaxDepth);
    FUZZ_CHECK(member.Bytes.size() <= limits_.WholeBytes);
    if (member.Whole) FUZZ_CHECK(member.Length == member.Bytes.size());
  }

 private:
  const MemberLimits& limits_;
  std::size_t count_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ContainerReader reader;
  MemorySource whole(bytes);
  const Seen first = Identify(reader, whole);
  // As a file whose head matched no signature: a disc image may be read too,
  // and nothing else changes.
  const Seen headless = Identify(reader, whole, true);
  if (!first.Mime.empty()) FUZZ_CHECK(headless.Mime == first.Mime);

  // Another file in between, then the same one with a head of 512 bytes.
  MemorySource other("PK\x05\x06");
  Identify(reader, other);
  ShortHeadSource shortHead(bytes, 512);
  const Seen again = Identify(reader, shortHead);
  // A compressed stream is told from its head alone: a shorter head may tell
  // nothing where the whole tells a type, never another type.
  if (StartsStream(bytes))
    FUZZ_CHECK(again.Mime.empty() || again.Mime == first.Mime);
  else
    FUZZ_CHECK(first.Mime == again.Mime && first.Problem == again.Problem);

  // The start of a stream, decoded from all of it and from a head cut short,
  // never beyond the cap.
  StreamStart stream;
  for (const std::size_t headLength : {size, size / 2}) {
    if (stream.Begin(bytes.substr(0, headLength)).empty()) break;
    stream.Extend(512);
    FUZZ_CHECK(stream.Bytes().size() <= 512);
    stream.Extend(std::size_t{1} << 20);
    FUZZ_CHECK(stream.Bytes().size() <= MaxStreamStartBytes);
  }

  Uncompressed start;
  if (Uncompress(whole, start, 4096)) {
    FUZZ_CHECK(!start.Compression.empty());
    FUZZ_CHECK(start.Bytes.size() <= 4096);
  } else {
    FUZZ_CHECK(start.Bytes.empty());
  }

  // Limits small enough that a run stays quick.
  const MemberLimits limits{.MaxDepth = 3,
                            .MaxMembers = 64,
                            .WholeBytes = std::size_t{16} * 1024,
                            .ExpansionBytes = 1 << 20,
                            .ExpansionRatio = 4};
  CheckedMembers members(limits);
  std::string problem;
  if (!ListMembers(whole, members, problem, limits)) FUZZ_CHECK(problem.empty());
  return 0;
}
