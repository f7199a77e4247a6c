#include "container/members.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "container/archive_input.h"
#include "container/libarchive_calls.h"
#include "container/tar_header.h"
#include "container/tar_walk.h"
#include "container/zip_directory.h"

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

bool ListOpen(archive* reader, ByteSource* bytes, std::string_view prefix, int depth,
              Listing& listing);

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
  MemorySource bytes(held);
  ListOpen(reader.get(), whole ? &bytes : nullptr, prefix, depth + 1, listing);
}

// What an entry's header counts against the expansion limit: the block a
// tar gives each header, and its names, however it stores them.
std::uint64_t HeaderCost(archive_entry* entry) {
  constexpr std::uint64_t HeaderBlock = 512;
  std::uint64_t cost = HeaderBlock;
  for (const char* name : {Libarchive().EntryPathname(entry), Libarchive().EntrySymlink(entry),
                           Libarchive().EntryHardlink(entry)}) {
    if (name) cost += std::strlen(name);
  }
  return cost;
}

// Hands Sink the member just read (Held, of Entry at Path) and lists the
// archive it is, if it is one; false once the listing is to stop.
bool TakeMember(archive* reader, Listing& listing, const std::string& path, std::string_view name,
                int depth, std::string& held, bool whole, std::uint64_t length) {
  Member member;
  member.Path = path;
  member.Name = name;
  // The path up to the last "#", which no escaped name holds.
  member.Archive = std::string_view(path).substr(0, depth > 1 ? path.rfind('#') : 0);
  member.Bytes = held;
  member.Whole = whole;
  member.Length = whole ? held.size() : length;
  member.Depth = depth;
  listing.Sink.TakeMember(member);
  if (const std::string_view refusal = listing.Sink.Refusal();
      !refusal.empty() && listing.Problem.empty())
    listing.Problem = refusal;
  if (!listing.Problem.empty()) return false;
  // A long member is read on from its archive's reader, when there is one.
  if (depth < listing.Limits.MaxDepth && (whole || reader != nullptr))
    ListNested(reader, held, whole, path, depth, listing);
  return listing.Problem.empty();
}

// Counts a header of Cost bytes against the expansion limit; false when it
// passes it.
bool CountHeader(std::uint64_t cost, Listing& listing) {
  if (cost >= listing.ExpansionLeft) {
    listing.ExpansionLeft = 0;
    listing.Problem = ExpansionProblem;
    return false;
  }
  listing.ExpansionLeft -= cost;
  return true;
}

// libarchive and GNU tar part ways on some entries: a link whose header
// gives it data has the data skipped by GNU tar, read as the next header by
// libarchive, which may then find the archive's end. Where libarchive has
// stopped, after Listed regular members, the tar's own headers are walked,
// and the regular members past those are listed from them. The problem
// then says where.
void ListPastStop(ByteSource& bytes, std::string_view prefix, int depth, std::size_t listed,
                  Listing& listing) {
  const std::string stopped = listing.Problem;
  std::size_t seen = 0;
  std::string& held = listing.Held[static_cast<std::size_t>(depth - 1)];
  std::string path;
  WalkTarHeaders(bytes, [&](const TarEntry& entry) {
    if (seen < listed) {
      if (entry.Regular()) ++seen;
      return true;
    }
    // Past what libarchive listed, every header counts, as it would have.
    if (!CountHeader(512 + entry.Name.size(), listing)) return false;
    if (!entry.Regular()) return true;
    if (listing.Problem == stopped) {
      listing.Problem = "the archive's reader stopped before byte " +
                        std::to_string(entry.HeaderOffset) +
                        (stopped.empty() ? "" : " (" + stopped + ")") +
                        "; the members from there on are listed from their tar headers";
    }
    if (listing.Members == listing.Limits.MaxMembers) {
      listing.Problem = "more than " + std::to_string(listing.Limits.MaxMembers) +
                        " members: the rest are not listed";
      return false;
    }
    ++listing.Members;
    path.assign(prefix);
    AppendMemberName(path, entry.Name);
    const std::uint64_t count = std::min<std::uint64_t>(
        {entry.Size, listing.Limits.WholeBytes + std::uint64_t{1}, listing.ExpansionLeft});
    held.resize(static_cast<std::size_t>(count));
    bytes.ReadAt(entry.DataOffset, {held.data(), held.size()});
    listing.ExpansionLeft -= count;
    const bool whole = entry.Size <= listing.Limits.WholeBytes && count == entry.Size;
    held.resize(std::min<std::size_t>(held.size(), listing.Limits.WholeBytes));
    if (!TakeMember(nullptr, listing, path, entry.Name, depth, held, whole, entry.Size))
      return false;
    if (listing.ExpansionLeft == 0) {
      listing.Problem = ExpansionProblem;
      return false;
    }
    return true;
  });
}

// The names of a ZIP's entries as its central directory stores them, for
// those libarchive gives otherwise: it turns every backslash into a slash,
// and gives no name at all for a UTF-8 one it cannot convert to the locale's
// character set. Each is told by the order of libarchive's seekable reader,
// which gives the entries by the offsets of their local headers, and only
// where the two agree on all but those changes.
class StoredZipNames {
 public:
  explicit StoredZipNames(ByteSource& bytes) {
    if (!directory_.Read(bytes)) return;
    for (const ZipDirectory::Entry& entry : directory_.Entries()) entries_.push_back(&entry);
    std::stable_sort(entries_.begin(), entries_.end(), [](const auto* a, const auto* b) {
      return a->LocalHeaderOffset < b->LocalHeaderOffset;
    });
  }

  // The stored name of the entry libarchive gives next, as Given; Given when
  // it cannot be told.
  std::string_view Next(const char* given) {
    const std::size_t k = next_++;
    if (k >= entries_.size()) return given ? given : "?";
    const std::string_view stored = entries_[k]->Name;
    if (given == nullptr) return stored.empty() ? "?" : stored;
    const std::string_view named = given;
    const bool same = named.size() == stored.size() &&
                      std::equal(named.begin(), named.end(), stored.begin(),
                                 [](char n, char s) { return n == s || (n == '/' && s == '\\'); });
    return same ? stored : named;
  }

 private:
  ZipDirectory directory_;
  std::vector<const ZipDirectory::Entry*> entries_;
  std::size_t next_ = 0;
};

// While it stands, the calling thread's character set is UTF-8, whatever the
// program's locale: libarchive converts a 7z's UTF-16 names, and a ZIP's
// UTF-8 ones, to that character set as it reads a header, and gives no name
// at all for one the C locale has no room for.
class NamesInUtf8 {
 public:
  NamesInUtf8() : before_(Utf8() != nullptr ? ::uselocale(Utf8()) : nullptr) {}
  ~NamesInUtf8() {
    if (before_ != nullptr) ::uselocale(before_);
  }
  NamesInUtf8(const NamesInUtf8&) = delete;
  NamesInUtf8& operator=(const NamesInUtf8&) = delete;

 private:
  // Made once, and kept for the program's life.
  static locale_t Utf8() {
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return utf8;
  }

  locale_t before_;
};

// The next header of Reader, its names in UTF-8.
int NextHeader(archive* reader, archive_entry*& entry) {
  const NamesInUtf8 utf8;
  return Libarchive().ReadNextHeader(reader, &entry);
}

// Lists the members of Reader's archive; false when not even a first header
// could be read and no format was found: no format reads the stream, and
// nothing is said of it. Bytes, when given, are the archive's own, for a tar
// to be walked on by its headers where libarchive stops.
bool ListOpen(archive* reader, ByteSource* bytes, std::string_view prefix, int depth,
              Listing& listing) {
  std::string& held = listing.Held[static_cast<std::size_t>(depth - 1)];
  std::string path;
  archive_entry* entry = nullptr;
  bool first = true;
  std::size_t listed = 0;
  // Where libarchive stopped with no limit of ours reached.
  const auto stopped = [&] {
    const bool tar = (Libarchive().Format(reader) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_TAR;
    if (bytes != nullptr && tar && IsTarHeader(bytes->Head()))
      ListPastStop(*bytes, prefix, depth, listed, listing);
  };
  std::unique_ptr<StoredZipNames> zipNames;
  for (;;) {
    const int status = NextHeader(reader, entry);
    if (status == ARCHIVE_EOF) {
      stopped();
      return true;
    }
    if (status < ARCHIVE_WARN) {
      // A nested member that merely starts like an archive is taken for none.
      if (first && depth > 1) return false;
      if (listing.Problem.empty()) {
        const char* error = Libarchive().ErrorString(reader);
        listing.Problem = error ? error : "the archive is damaged";
        stopped();
      }
      // libarchive picks the format at the open, from the first bytes: a
      // first header that fails in an archive of a known format is damage
      // to tell, the compressed tar's as much as the plain one's.
      return !first || Libarchive().Format(reader) != 0;
    }
    // The format is known for certain once a header is read.
    if (first && bytes != nullptr &&
        (Libarchive().Format(reader) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP)
      zipNames = std::make_unique<StoredZipNames>(*bytes);
    first = false;
    if (!CountHeader(HeaderCost(entry), listing)) return true;
    const char* given = Libarchive().EntryPathname(entry);
    const std::string_view name = zipNames ? zipNames->Next(given) : given ? given : "?";
    if (Libarchive().EntryFiletype(entry) != AE_IFREG ||
        Libarchive().EntryHardlink(entry) != nullptr)
      continue;
    if (listing.Members == listing.Limits.MaxMembers) {
      listing.Problem = "more than " + std::to_string(listing.Limits.MaxMembers) +
                        " members: the rest are not listed";
      return true;
    }
    ++listing.Members;
    ++listed;
    path.assign(prefix);
    AppendMemberName(path, name);

    bool whole = false;
    const bool readable = ReadHead(reader, listing, held, whole);
    const std::uint64_t length =
        !Libarchive().EntrySizeIsSet(entry)
            ? held.size()
            : static_cast<std::uint64_t>(std::max<la_int64_t>(0, Libarchive().EntrySize(entry)));
    if (!TakeMember(reader, listing, path, name, depth, held, whole, length)) return true;
    if (readable) DrainMember(reader, listing);
    if (listing.ExpansionLeft == 0 && listing.Problem.empty()) listing.Problem = ExpansionProblem;
    if (!listing.Problem.empty()) return true;
  }
}

}  // namespace

void AppendMemberName(std::string& path, std::string_view name) {
  for (const char c : name) {
    if (c == '#') {
      path += "%23";
    } else if (c == '%') {
      path += "%25";
    } else {
      path += c;
    }
  }
}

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
  try {
    // A compressed file that holds no archive has no format: it is no
    // archive.
    if (!ListOpen(reader.get(), &source, "", 1, listing) && StartsCompressed(source.Head()))
      return false;
  } catch (const std::bad_alloc&) {
    // The listing ends there, and the file is still told as what it is.
    if (listing.Problem.empty()) listing.Problem = std::strerror(ENOMEM);
  } catch (const std::exception& failure) {
    if (listing.Problem.empty()) listing.Problem = failure.what();
  }
  problem = listing.Problem;
  return true;
}

}  // namespace tarvolin::container
