#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/analysis_run.h"
#include "container/identify_container.h"
#include "container/uncompress.h"
#include "magic/mime_database.h"
#include "scan/file_report.h"
#include "scan/record_verdict.h"

namespace tarvolin::scan {

// What is read of a container beyond its type.
struct ContainerSettings {
  // -z: the start of a compressed file, decompressed in memory.
  bool Uncompress = false;
  // --members: every member of an archive, analysed as a file of its own.
  bool Members = false;
};

// Takes each member's record as it is made, to be told after its archive's.
class MemberRecords {
 public:
  virtual ~MemberRecords() = default;
  virtual void TakeMemberRecord(const FileReport& report) = 0;
  // Empty, or why it holds no more records: the listing stops there.
  virtual std::string_view Refusal() const { return {}; }
};

// Reads what the run's open file holds as a container, through the run's
// file: the type its directory gives; with -z, what a compressed file's
// start is; with --members, each member, analysed and judged as a file of
// its own and handed on. One per worker; its buffers are kept from file to
// file.
class ContainerReading final : public FurtherReading {
 public:
  explicit ContainerReading(const ContainerSettings& settings) : settings_(settings) {}

  // Where the next run's results go; Members is null but with --members.
  void Prepare(FileReport& report, MemberRecords* members);
  void ReadOpenFile(FileAccess& files, const AnalysisState& state) override;

  // With --magic: the worker's libmagic, asked on each member as on a file.
  void AskMagicWith(magic::MagicLibrary* library) { magic_ = library; }

  // Analyses Bytes (the first of a file of Length bytes, all of it when
  // Whole) as a file named Path into Report: header, extension, dump, the
  // container's type when the bytes are the whole file, libmagic's answer
  // on them where AskMagic, and the judge's verdict.
  void AnalyzeHeld(std::string_view bytes, std::uint64_t length, bool whole,
                   const std::string& path, FileReport& report, bool askMagic = false);

 private:
  void ReadCompressedStart(container::ByteSource& bytes, const std::string& path);

  ContainerSettings settings_;
  FileReport* report_ = nullptr;
  MemberRecords* members_ = nullptr;
  container::ContainerReader reader_;
  container::ContainerReader heldReader_;
  container::Uncompressed uncompressed_;
  AnalysisState heldState_;
  FileReport memberReport_;
  FileReport innerReport_;
  std::string memberPath_;
  magic::MagicLibrary* magic_ = nullptr;
};

}  // namespace tarvolin::scan
