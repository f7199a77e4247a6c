#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/analysis_run.h"
#include "magic/magic_library.h"
#include "magic/mime_database.h"
#include "model/content_model.h"
#include "scan/container_reading.h"
#include "scan/file_digest.h"
#include "scan/file_report.h"
#include "scan/record_verdict.h"
#include "scan/report_run.h"
#include "scan/walked_directory.h"

namespace tarvolin::scan {

// One analysis of Path through Files, as the window would run it had the file
// been chosen in a file list. State is reused from run to run. Given the
// file's whole content as Deep, the learned model is asked of it where the
// rules leave the type open, as --deep asks it. Size is the file's length
// where the caller knows it (bytes held in memory).
FileReport AnalyzeWith(AnalysisState& state, FileAccess& files, std::string_view path,
                       const std::string_view* deep = nullptr,
                       std::optional<std::uint64_t> size = std::nullopt);

struct StandardInput;

// Runs analyses of real files, one after the other; one per worker. The path
// "-" is the data read from standard input, when there is any. The state, the
// report and every buffer are kept from file to file, so that an analysis
// allocates nothing once they have grown. Given a MIME database (--magic), it
// also asks libmagic about each file, which reads it through the run's own
// descriptor (the file is opened once), and judges the name by its type too. Every file's
// container, if it is one, is read as Containers says.
class Analyzer {
 public:
  explicit Analyzer(const StandardInput* standardInput = nullptr,
                    const magic::MimeDatabase* names = nullptr,
                    const ContainerSettings& containers = {},
                    HashAlgorithm hash = HashAlgorithm::None);
  Analyzer(const Analyzer&) = delete;
  Analyzer& operator=(const Analyzer&) = delete;
  ~Analyzer();

  // The report on Path, valid until the next call. A path a walk found is
  // opened from the directory that listed it (see Listing).
  const FileReport& Analyze(std::string_view path, const Listing& listing = {});
  // The report on the file opened through Through (a descriptor's
  // /proc/self/fd link, say) under the name Path, which its ending and the
  // report's path are taken from.
  const FileReport& AnalyzeThrough(std::string_view path, std::string through) {
    files_.OpenThrough(std::move(through));
    return Analyze(path);
  }

  // Opens the directory Prefix names (its path and its slash) and looks up
  // the paths analysed next that begin with it from there, until another
  // one is held: their opens then walk only their last component. Speed
  // alone depends on it, so a directory that cannot be opened is not held.
  void HoldDirectory(std::string_view prefix);
  std::string_view HeldDirectory() const { return held_; }

  // Closes every descriptor it holds: the held directory, the walk's
  // directory opened in this thread's table, and a file a failed analysis
  // left open. A worker with a descriptor table of its own calls it on its
  // own thread as it ends; the destructor, on whatever thread it runs,
  // closes what is left, which is right only where the table is shared.
  void CloseDescriptors() noexcept;

  // With --members: where the members' records go, each made while its
  // archive is read, before the archive's own record is returned.
  void SetMemberRecords(MemberRecords* records) { memberRecords_ = records; }

  // Each report tells the character set of its file's start too (see
  // FileReport::Charset), which may read past the head the analysis reads.
  void TellCharset(bool tell);

  // With --deep: the learned model is asked where the rules leave a file's
  // type open or weak. It always is for standard input's data.
  void AskModel(bool deep);

  // With --magic, libmagic is asked for the MIME type alone, one evaluation
  // of its rules instead of two, when no output prints its description.
  void AskMagicTypeOnly(bool typeOnly) { magicTypeOnly_ = typeOnly; }

  // The bytes its analyses have read from files so far.
  std::uint64_t BytesRead() const { return files_.BytesRead() + charsetBytesRead_; }

 private:
  // libmagic's verdict: on the file open under Descriptor, or on Head when
  // there is none (standard input's data).
  void AskMagic(FileReport& report, std::string_view head, int descriptor);
  // With --hash, the digest of the file open under Descriptor (-1: none).
  void HashFile(FileReport& report, int descriptor);
  // The charset of the file open under Descriptor, whose head is Head, or
  // of Head alone when there is no descriptor.
  void FindCharset(FileReport& report, std::string_view head, int descriptor);
  // The file's type and the name judged by it.
  // The file's type, and the name judged by it. With --deep, and always for
  // standard input's data (Whole), the learned model is asked where the
  // rules leave the type open: over the head and the file's last bytes,
  // read through Descriptor.
  void Type(FileReport& report, std::string_view head, int descriptor,
            const std::string* whole = nullptr);
  // The model's sample of the file: its head, and its end read through
  // Descriptor (or taken from Whole). False, with the report's error, where
  // the end could not be read.
  bool SampleFile(FileReport& report, std::string_view head, int descriptor,
                  const std::string* whole, model::Sample& sample);

  AnalysisState state_;
  PosixFileAccess files_;
  const StandardInput* standardInput_;
  FileReport report_;
  const magic::MimeDatabase* names_;
  std::unique_ptr<magic::MagicLibrary> magic_;
  // Why this worker has no libmagic, when loading it failed.
  std::string magicFailure_;
  int directory_ = -1;
  std::string held_;
  // The walk's directory of the files analysed last, opened in this thread's
  // own descriptor table when it has one.
  std::uint64_t walkedSerial_ = 0;
  int walkedCopy_ = -1;
  int walkedCopyError_ = 0;  // why walkedCopy_ could not be opened
  ContainerReading containers_;
  std::optional<FileDigest> digest_;
  MemberRecords* memberRecords_ = nullptr;
  // What the file system said the last path is, for its type.
  verdict::FileKind kind_ = verdict::FileKind::Unknown;
  bool charset_ = false;
  bool deep_ = false;
  bool magicTypeOnly_ = false;
  std::string tail_;  // the file's last bytes, for the model
  std::vector<char> charsetBytes_;
  std::uint64_t charsetBytesRead_ = 0;
};

}  // namespace tarvolin::scan
