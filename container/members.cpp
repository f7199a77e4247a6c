#include "container/members.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "container/archive_input.h"
#include "container/libarchive_calls.h"
#include "container/tar_header.h"

namespace tarvolin::container {

namespace {

using ArchiveReader = std::unique_ptr<archive, decltype(&::archive_read_free)>;

constexpr const char* ExpansionProblem =
    "the members expand past the limit: the rest are not listed";

ArchiveReader NewReader(bool seekable) {
  ArchiveReader reader(Libarchive().ReadNew(), Libarchive().ReadFree);
  if (!reader) return reader;
  SupportCompressions(reader.get());
  // Where the directory can be reached, a ZIP is read by it; in a stream, by
  // its local headers.
  if (seekable) {
    Libarchive().ReadSupportFormatZipSeekable(reader.get());
  } else {
    Libarchive().ReadSupportFormatZipStreamable(reader.get());
  }
  Libarchive().ReadSupportFormatTar(reader.get());
  Libarchive().ReadSupportFormatGnutar(reader.get());
  Libarchive().ReadSupportFormat7zip(reader.get());
  Libarchive().ReadSupportFormatCab(reader.get());
  return reader;
}

// What all the levels of one listing share.
struct Listing {
  Listing(MemberSink& sink, const MemberLimits& limits, std::uint64_t expansion)
      : Sink(sink),
        Limits(limits),
        ExpansionLeft(expansion),
        Held(static_cast<std::size_t>(limits.MaxDepth)) {}

  MemberSink& Sink;
  const MemberLimits& Limits;
  std::uint64_t ExpansionLeft;
  std::size_t Members = 0;
  std::string Problem;
  // One buffer per depth for the member being read there, made at the
  // start so that none moves while a deeper level reads.
  std::vector<std::string> Held;
  std::vector<char> Drain = std::vector<char>(std::size_t{64} * 1024);
};

// The bytes of a member too long to hold, as a nested archive reads them:
// those held first, then the rest of the member from its archive.
class MemberInput {
 public:
  MemberInput(std::string_view held, archive* parent, Listing& listing)
      : held_(held), parent_(parent), listing_(listing), buffer_(std::size_t{64} * 1024) {}

  int Open(archive* reader) {
    Libarchive().ReadSetCallbackData(reader, this);
    Libarchive().ReadSetReadCallback(reader, Read);
    return Libarchive().ReadOpen1(reader);
  }

 private:
  static la_ssize_t Read(archive* reader, void* self, const void** buffer) {
    auto& input = *static_cast<MemberInput*>(self);
    if (!input.heldGiven_) {
      input.heldGiven_ = true;
      *buffer = input.held_.data();
      return static_cast<la_ssize_t>(input.held_.size());
    }
    if (input.listing_.ExpansionLeft == 0) {
      if (input.listing_.Problem.empty()) input.listing_.Problem = ExpansionProblem;
      Libarchive().SetError(reader, EINVAL, "%s", ExpansionProblem);
      return -1;
    }
    const la_ssize_t got = Libarchive().ReadData(
        input.parent_, input.buffer_.data(),
        std::min<std::uint64_t>(input.buffer_.size(), input.listing_.ExpansionLeft));
    if (got < 0) {
      Libarchive().SetError(reader, EINVAL, "%s", Libarchive().ErrorString(input.parent_));
      return -1;
    }
    input.listing_.ExpansionLeft -= static_cast<std::uint64_t>(got);
    *buffer = input.buffer_.data();
    return got;
  }

  std::string_view held_;
  archive* parent_;
  Listing& listing_;
  std::vector<char> buffer_;
  bool heldGiven_ = false;
};

bool ListOpen(archive* reader, std::string_view prefix, int depth, Listing& listing);

// Why the listing stops after libarchive's status Status, if it does: a
// fatal error leaves the reader unusable (and libarchive must not be called
// again), while a member it cannot read (encrypted, say) is only passed by.
void TakeError(archive* reader, la_ssize_t status, Listing& listing) {
  if (status != ARCHIVE_FATAL || !listing.Problem.empty()) return;
  const char* error = Libarchive().ErrorString(reader);
  listing.Problem = error ? error : "the archive is damaged";
}

// Reads up to WholeBytes of the current member of Reader into Into, counting
// them against the expansion limit. False when the member's data cannot be
// read; what was read stays.
bool ReadHead(archive* reader, Listing& listing, std::string& into, bool& whole) {
  into.resize(listing.Limits.WholeBytes + 1);
  std::size_t held = 0;
  bool readable = true;
  while (held < into.size()) {
    const std::uint64_t room = std::min<std::uint64_t>(into.size() - held, listing.ExpansionLeft);
    if (room == 0) break;
    const la_ssize_t got = Libarchive().ReadData(reader, into.data() + held, room);
    if (got <= 0) {
      readable = got == 0;
      TakeError(reader, got, listing);
      break;
    }
    held += static_cast<std::size_t>(got);
    listing.ExpansionLeft -= static_cast<std::uint64_t>(got);
  }
  whole = readable && held <= listing.Limits.WholeBytes && listing.ExpansionLeft > 0;
  into.resize(std::min(held, listing.Limits.WholeBytes));
  return readable;
}

// The rest of the current member, read and counted rather than skipped:
// libarchive would otherwise decompress it unseen, however far it expands.
void DrainMember(archive* reader, Listing& listing) {
  while (listing.ExpansionLeft > 0) {
    const la_ssize_t got =
        Libarchive().ReadData(reader, listing.Drain.data(),
                              std::min<std::uint64_t>(listing.Drain.size(), listing.ExpansionLeft));
    if (got <= 0) {
      TakeError(reader, got, listing);
      return;
    }
    listing.ExpansionLeft -= static_cast<std::uint64_t>(got);
  }
}

// Opens the member just read as an archive of its own, when it is one, and
// lists it.
void ListNested(archive* parent, std::string_view held, bool whole, std::string_view path,
                int depth, Listing& listing) {
  if (!LooksLikeArchive(held)) return;
  const ArchiveReader reader = NewReader(whole);
  if (!reader) return;
  std::unique_ptr<MemberInput> input;
  int status = ARCHIVE_OK;
  if (whole) {
    status = Libarchive().ReadOpenMemory(reader.get(), held.data(), held.size());
  } else {
    input = std::make_unique<MemberInput>(held, parent, listing);
    status = input->Open(reader.get());
  }
  if (status != ARCHIVE_OK) return;
  std::string prefix(path);
  prefix += '#';
  ListOpen(reader.get(), prefix, depth + 1, listing);
}

// Lists the members of Reader's archive; false when not even a first header
// could be read: no format reads the stream, and nothing is said of it.
bool ListOpen(archive* reader, std::string_view prefix, int depth, Listing& listing) {
  std::string& held = listing.Held[static_cast<std::size_t>(depth - 1)];
  std::string path;
  archive_entry* entry = nullptr;
  bool first = true;
  for (;;) {
    const int status = Libarchive().ReadNextHeader(reader, &entry);
    if (status == ARCHIVE_EOF) return true;
    if (status < ARCHIVE_WARN) {
      if (first && depth > 1) return false;
      if (listing.Problem.empty()) {
        const char* error = Libarchive().ErrorString(reader);
        listing.Problem = error ? error : "the archive is damaged";
      }
      return !first;
    }
    first = false;
    if (Libarchive().EntryFiletype(entry) != AE_IFREG ||
        Libarchive().EntryHardlink(entry) != nullptr)
      continue;
    if (listing.Members == listing.Limits.MaxMembers) {
      listing.Problem = "more than " + std::to_string(listing.Limits.MaxMembers) +
                        " members: the rest are not listed";
      return true;
    }
    ++listing.Members;
    const char* name = Libarchive().EntryPathname(entry);
    path.assign(prefix);
    path += name ? name : "?";

    bool whole = false;
    const bool readable = ReadHead(reader, listing, held, whole);
    Member member;
    member.Path = path;
    member.Bytes = held;
    member.Whole = whole;
    member.Length =
        whole || !Libarchive().EntrySizeIsSet(entry)
            ? held.size()
            : static_cast<std::uint64_t>(std::max<la_int64_t>(0, Libarchive().EntrySize(entry)));
    member.Depth = depth;
    listing.Sink.TakeMember(member);

    if (!listing.Problem.empty()) return true;
    if (depth < listing.Limits.MaxDepth) ListNested(reader, held, whole, path, depth, listing);
    if (listing.Problem.empty() && readable) DrainMember(reader, listing);
    if (listing.ExpansionLeft == 0 && listing.Problem.empty()) listing.Problem = ExpansionProblem;
    if (!listing.Problem.empty()) return true;
  }
}

}  // namespace

bool LooksLikeArchive(std::string_view head) {
  return head.starts_with(std::string_view{"PK\x03\x04", 4}) ||
         head.starts_with(std::string_view{"PK\x05\x06", 4}) ||
         head.starts_with(std::string_view{"7z\xBC\xAF\x27\x1C", 6}) || head.starts_with("MSCF") ||
         IsTarHeader(head) || StartsCompressed(head);
}

bool ListMembers(ByteSource& source, MemberSink& sink, std::string& problem,
                 const MemberLimits& limits) {
  problem.clear();
  if (!LooksLikeArchive(source.Head())) return false;
  const ArchiveReader reader = NewReader(true);
  if (!reader) return false;
  SourceInput input(source);
  if (input.Open(reader.get()) != ARCHIVE_OK) {
    // libarchive picks the format at the open: a compressed file that holds
    // no archive is no archive. A stream cut short or damaged at its start
    // fails here too, and is told.
    // (libarchive's "file format" error number is EILSEQ on Linux.)
    if (Libarchive().Errno(reader.get()) == EILSEQ) return false;
    const char* error = Libarchive().ErrorString(reader.get());
    problem = error ? error : "the archive cannot be read";
    return true;
  }
  Listing listing(sink, limits, limits.ExpansionBytes + limits.ExpansionRatio * source.Length());
  const bool archive = ListOpen(reader.get(), "", 1, listing);
  // A compressed file that holds no archive has no format: it is no archive.
  if (!archive && StartsCompressed(source.Head())) return false;
  problem = listing.Problem;
  return true;
}

}  // namespace tarvolin::container
