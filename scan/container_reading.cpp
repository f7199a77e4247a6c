#include "scan/container_reading.h"

#include <algorithm>
#include <cstring>

#include "container/container_types.h"
#include "container/members.h"
#include "container/stream_start.h"
#include "container/tar_header.h"
#include "scan/record_verdict.h"
#include "scan/report_run.h"

namespace tarvolin::scan {

namespace {

// The run's open file as the container readers reach it. Its head is the
// run's, or, when the run read less than a tar header's block, that much
// read again.
class OpenFileBytes final : public container::ByteSource {
 public:
  explicit OpenFileBytes(FileAccess& files) : files_(files), head_(files.Head()) {
    constexpr std::size_t Least = 512;
    if (head_.size() >= Least) return;
    const std::uint64_t length = files_.FileLength();
    if (length <= head_.size()) return;
    ownHead_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length, Least)));
    files_.ReadAt(0, {ownHead_.data(), ownHead_.size()});
    head_ = ownHead_;
  }

  std::string_view Head() const override { return head_; }
  std::uint64_t Length() override { return files_.FileLength(); }
  void ReadAt(std::uint64_t offset, std::span<char> into) override { files_.ReadAt(offset, into); }

 private:
  FileAccess& files_;
  std::string_view head_;
  std::string ownHead_;
};

// One file held in memory: a member's first bytes, or a compressed file's
// decompressed start, standing for a file of Length bytes.
class HeldFileAccess final : public FileAccess {
 public:
  HeldFileAccess(std::string_view bytes, std::uint64_t length) : bytes_(bytes), length_(length) {}

  Opened Open(const std::string&) override { return Opened::File; }
  std::string_view Head() const override { return bytes_.substr(0, HeadLength); }
  void ReadAt(std::uint64_t offset, std::span<char> into) override {
    container::MemorySource(bytes_).ReadAt(offset, into);
  }
  std::uint64_t FileLength() override { return length_; }
  void Close() noexcept override {}

 private:
  std::string_view bytes_;
  std::uint64_t length_;
};

void TakeVerdict(const container::ContainerVerdict& verdict, container::ContainerVerdict& into) {
  into.Mime.assign(verdict.Mime);
  into.Description = verdict.Description;
  into.Parent = verdict.Parent;
  into.Problem.assign(verdict.Problem);
}

void TakeType(std::string_view mime, container::ContainerVerdict& into) {
  ClearContainer(into);
  into.Mime.assign(mime);
  if (const container::ContainerType* type = container::FindContainerType(mime)) {
    into.Description = type->Description;
    into.Parent = type->Parent;
  }
}

// Hands each member on as it streams past, analysed as a file of its own.
class MemberAnalysis final : public container::MemberSink {
 public:
  MemberAnalysis(ContainerReading& reading, const std::string& archivePath, FileReport& member,
                 std::string& path, MemberRecords& records, std::size_t& count)
      : reading_(reading),
        archivePath_(archivePath),
        member_(member),
        path_(path),
        records_(records),
        count_(count) {}

  void TakeMember(const container::Member& member) override {
    path_.assign(archivePath_);
    path_ += '#';
    path_ += member.Path;
    reading_.AnalyzeHeld(member.Bytes, member.Length, member.Whole, path_, member_, true);
    member_.Archive.assign(archivePath_);
    if (!member.Archive.empty()) {
      member_.Archive += '#';
      member_.Archive += member.Archive;
    }
    member_.MemberName.assign(member.Name);
    member_.Depth = member.Depth;
    ++count_;
    records_.TakeMemberRecord(member_);
  }
  std::string_view Refusal() const override { return records_.Refusal(); }

 private:
  ContainerReading& reading_;
  const std::string& archivePath_;
  FileReport& member_;
  std::string& path_;
  MemberRecords& records_;
  std::size_t& count_;
};

}  // namespace

void ContainerReading::Prepare(FileReport& report, MemberRecords* members) {
  report_ = &report;
  members_ = settings_.Members ? members : nullptr;
  ClearContainer(report.Container);
  report.Uncompressed = false;
  report.MembersListed = false;
  report.Members = 0;
  report.MembersProblem.clear();
}

void ContainerReading::ReadOpenFile(FileAccess& files, const AnalysisState& state) {
  if (!report_) return;
  OpenFileBytes bytes(files);
  TakeVerdict(reader_.Identify(bytes, state.HeaderFormat == nullptr, state.FileName),
              report_->Container);
  // A compressed file's type from its head is read on with -z, beyond it.
  if (settings_.Uncompress &&
      (!report_->Container.Found() || container::StartsStream(bytes.Head())))
    ReadCompressedStart(bytes, state.FilePath);
  if (members_) {
    MemberAnalysis analysis(*this, state.FilePath, memberReport_, memberPath_, *members_,
                            report_->Members);
    report_->MembersListed = container::ListMembers(bytes, analysis, report_->MembersProblem);
  }
}

void ContainerReading::ReadCompressedStart(container::ByteSource& bytes, const std::string& path) {
  if (!container::Uncompress(bytes, uncompressed_)) return;
  FileReport& report = *report_;
  CompressedContent& inner = report.Inner;
  report.Uncompressed = true;
  inner.Compression.assign(uncompressed_.Compression);
  inner.Problem.assign(uncompressed_.Problem);
  // All of the content is in hand when the stream ended before the bound.
  const bool whole =
      uncompressed_.Problem.empty() && uncompressed_.Bytes.size() < container::MaxUncompressedBytes;
  AnalyzeHeld(uncompressed_.Bytes, uncompressed_.Bytes.size(), whole, path, innerReport_);
  inner.Header = innerReport_.Header;
  inner.HeaderFormat = innerReport_.HeaderFormat;
  TakeVerdict(innerReport_.Container, inner.Type);
  // A tar is known by its first block, whatever follows.
  const bool holdsTar =
      inner.Type.Mime == "application/x-tar" || container::IsTarHeader(uncompressed_.Bytes);
  if (holdsTar && !inner.Type.Found()) TakeType("application/x-tar", inner.Type);
  // What the head told (a compressed SVG image) stands unless a tar was found.
  if (holdsTar || !report.Container.Found())
    TakeType(container::CompressedType(inner.Compression, holdsTar), report.Container);
}

void ContainerReading::AnalyzeHeld(std::string_view bytes, std::uint64_t length, bool whole,
                                   const std::string& path, FileReport& report, bool askMagic) {
  HeldFileAccess held(bytes, length);
  AnalyzeInto(heldState_, held, path, report);
  ClearContainer(report.Container);
  report.Uncompressed = false;
  report.MembersListed = false;
  report.Members = 0;
  report.MembersProblem.clear();
  report.MagicAsked = askMagic && magic_ != nullptr;
  report.Magic.reset();
  // libmagic reads the member's bytes as held, as it reads standard input's.
  if (report.MagicAsked && report.Analysed()) report.Magic = magic_->Describe(bytes);
  // A ZIP's or a compound file's directory may lie anywhere in it: only a
  // member held whole is read as one; a tar is known by its first block.
  if (whole) {
    container::MemorySource source(bytes);
    TakeVerdict(heldReader_.Identify(source), report.Container);
  } else if (container::IsTarHeader(bytes)) {
    TakeType("application/x-tar", report.Container);
  }
  JudgeRecord(report, heldState_.FileName, held.Head(), verdict::FileKind::Unknown, length);
}

}  // namespace tarvolin::scan
