#include "container/identify_container.h"

#include <exception>
#include <new>
#include <string>

#include "container/compound_kinds.h"
#include "container/compressed_kinds.h"
#include "container/container_types.h"
#include "container/disc_image.h"
#include "container/tar_header.h"
#include "container/zip_kinds.h"

namespace tarvolin::container {

namespace {

// A local file header, or the end record of an empty ZIP.
constexpr std::string_view ZipLocalSignature{"PK\x03\x04", 4};
constexpr std::string_view ZipEmptySignature{"PK\x05\x06", 4};
constexpr std::string_view CompoundSignature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};

// The file as the readers reach it, marking a failure of the file's own
// reads, which ends the analysis, apart from any failure of the readers,
// which is the container's.
class WatchedSource final : public ByteSource {
 public:
  explicit WatchedSource(ByteSource& source) : source_(source) {}

  std::string_view Head() const override { return source_.Head(); }
  std::uint64_t Length() override {
    try {
      return source_.Length();
    } catch (...) {
      ReadFailed = true;
      throw;
    }
  }
  void ReadAt(std::uint64_t offset, std::span<char> into) override {
    try {
      source_.ReadAt(offset, into);
    } catch (...) {
      ReadFailed = true;
      throw;
    }
  }

  bool ReadFailed = false;

 private:
  ByteSource& source_;
};

}  // namespace

const ContainerVerdict& ContainerReader::Identify(ByteSource& source, bool headTellsNothing,
                                                  std::string_view name) {
  verdict_.Mime.clear();
  verdict_.Description = {};
  verdict_.Parent = {};
  verdict_.Problem.clear();
  WatchedSource watched(source);
  try {
    Read(watched, headTellsNothing, name);
  } catch (const std::bad_alloc&) {
    if (watched.ReadFailed) throw;
    verdict_.Problem = "the directory is too large to read";
  } catch (const std::exception& failure) {
    if (watched.ReadFailed) throw;
    verdict_.Problem = std::string("the directory cannot be read: ") + failure.what();
  }
  return verdict_;
}

void ContainerReader::Read(ByteSource& source, bool headTellsNothing, std::string_view name) {
  ContainerVerdict& verdict = verdict_;
  const std::string_view head = source.Head();

  if (head.starts_with(ZipLocalSignature) || head.starts_with(ZipEmptySignature)) {
    if (zip_.Read(source)) {
      verdict.Mime = NameZip(source, zip_, content_);
      verdict.Problem = zip_.Problem();
    } else {
      verdict.Mime = "application/zip";
      verdict.Problem = "no central directory: the file is cut short or is no ZIP";
    }
  } else if (head.starts_with(CompoundSignature)) {
    if (!compound_.Read(source)) return;
    verdict.Mime = NameCompoundFile(source, compound_);
    verdict.Problem = compound_.Problem();
  } else if (IsTarHeader(head)) {
    verdict.Mime = "application/x-tar";
  } else if (StartsStream(head)) {
    if (NameTellsWhatIsCompressed(name)) return;
    const std::string_view held = NameCompressedStream(head, stream_);
    if (held.empty()) return;
    verdict.Mime = held;
  } else if (headTellsNothing && MayBeDiscImage(source.Length())) {
    verdict.Mime = NameDiscImage(source);
    if (verdict.Mime.empty()) return;
  } else {
    return;
  }

  if (const ContainerType* type = FindContainerType(verdict.Mime)) {
    verdict.Description = type->Description;
    verdict.Parent = type->Parent;
  }
}

}  // namespace tarvolin::container
