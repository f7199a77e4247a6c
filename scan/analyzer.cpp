#include "scan/analyzer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/path_name.h"
#include "magic/name_claims.h"
#include "magic/text_encoding.h"
#include "scan/record_verdict.h"
#include "scan/standard_input.h"
#include "scan/worker_thread.h"
#include "verdict/judge.h"
#include "verdict/model_witness.h"

namespace tarvolin::scan {

Analyzer::Analyzer(const StandardInput* standardInput, const magic::MimeDatabase* names,
                   const ContainerSettings& containers, HashAlgorithm hash)
    : standardInput_(standardInput), names_(names), containers_(containers) {
  // libmagic and the digest read the file through the run's own descriptor,
  // kept open after the run, so that it is opened once.
  if (hash != HashAlgorithm::None) {
    digest_.emplace(hash);
    files_.KeepOpenAfterRun(true);
  }
  if (names_ == nullptr) return;
  files_.KeepOpenAfterRun(true);
  try {
    magic_ = std::make_unique<magic::MagicLibrary>();
    containers_.AskMagicWith(magic_.get());
  } catch (const std::exception& failure) {
    // Told for each file of this worker, rather than taking the scan down.
    magicFailure_ = failure.what();
  }
}

void Analyzer::AskMagic(FileReport& report, std::string_view head, int descriptor) {
  report.MagicAsked = true;
  report.Magic.reset();
  if (!report.Analysed()) return;
  if (!magic_) {
    report.Fail(magicFailure_);
    return;
  }
  // A real file is read by libmagic itself, through the run's descriptor;
  // standard input's data, as it was held.
  if (descriptor < 0)
    report.Magic = magic_->Describe(head);
  else if (magicTypeOnly_)
    report.Magic = magic_->TypeOfOpenFile(descriptor, head);
  else
    report.Magic = magic_->DescribeOpenFile(descriptor, head);
  // Given no bytes, libmagic says application/x-empty; given an empty file
  // (a run that read nothing), it says inode/x-empty, as file(1) prints.
  if (report.Magic && head.empty() && report.Magic->Mime == "application/x-empty") {
    report.Magic->Mime = "inode/x-empty";
  }
}

void Analyzer::HashFile(FileReport& report, int descriptor) {
  report.Digest.clear();
  report.HashProblem.clear();
  if (!digest_ || descriptor < 0 || !report.Analysed()) return;
  if (!digest_->Of(descriptor, report.Digest, report.HashProblem)) report.Digest.clear();
}

bool Analyzer::SampleFile(FileReport& report, std::string_view head, int descriptor,
                          const std::string* whole, model::Sample& sample) {
  const auto block = static_cast<std::size_t>(model::Settings.BlockSize);
  if (whole != nullptr) {
    sample = model::SampleOf(*whole);
    return true;
  }
  struct stat status {};
  if (!report.Stated && (descriptor < 0 || ::fstat(descriptor, &status) != 0)) {
    report.Fail(std::string("the file's end could not be read: ") + std::strerror(errno));
    return false;
  }
  const std::uint64_t size =
      report.Stated ? report.Size : static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0));
  // A head that holds the whole file holds its end too.
  if (size <= head.size()) {
    sample = model::SampleOf(head.substr(0, static_cast<std::size_t>(size)));
    return true;
  }
  tail_.resize(block);
  std::size_t got = 0;
  while (got < block) {
    const ssize_t read = ::pread(descriptor, tail_.data() + got, block - got,
                                 static_cast<off_t>(size - block + got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) {
      report.Fail(std::string("the file's end could not be read: ") +
                  (read < 0 ? std::strerror(errno) : "it was cut short"));
      return false;
    }
    got += static_cast<std::size_t>(read);
  }
  sample = {head.substr(0, std::min(head.size(), block)), tail_, size};
  return true;
}

namespace {

// Whether the rules leave Report's type open, so that the model is asked.
bool ModelWanted(const FileReport& report) {
  return report.Typed() && verdict::RulesLeaveTypeOpen(report.Type);
}

// The model's answer for Sample, as Report's witness; false where it was not
// asked (a run of one or two byte values) or failed (told in Report).
bool AskModelOf(FileReport& report, const model::Sample& sample) {
  if (model::TooUniformForTheModel(sample)) return false;
  std::string failure;
  const model::Prediction prediction = model::Predict(sample, model::Mode::HighConfidence, failure);
  if (!failure.empty()) {
    report.Fail(failure);
    return false;
  }
  report.ModelAsked = true;
  report.Model = verdict::WitnessOf(prediction);
  return true;
}

}  // namespace

void Analyzer::Type(FileReport& report, std::string_view head, int descriptor,
                    const std::string* whole) {
  report.ModelAsked = false;
  // Standard input's data short of the analysis's reach is all there was.
  std::optional<std::uint64_t> size;
  if (whole != nullptr && standardInput_ != nullptr && whole->size() < AnalysisReach &&
      !standardInput_->Error)
    size = whole->size();
  JudgeRecord(report, state_.FileName, head, kind_, size);
  if ((!deep_ && whole == nullptr) || !ModelWanted(report)) return;
  model::Sample sample;
  if (!SampleFile(report, head, descriptor, whole, sample) || !AskModelOf(report, sample)) return;
  JudgeRecord(report, state_.FileName, head, kind_, size);
}

Analyzer::~Analyzer() { CloseDescriptors(); }

void Analyzer::CloseDescriptors() noexcept {
  files_.Close();
  files_.Release();
  files_.StopLookingUpIn();
  if (directory_ >= 0) ::close(directory_);
  directory_ = -1;
  held_.clear();
  if (walkedCopy_ >= 0) ::close(walkedCopy_);
  walkedCopy_ = -1;
  walkedSerial_ = 0;
}

void Analyzer::HoldDirectory(std::string_view prefix) {
  if (directory_ >= 0) ::close(directory_);
  held_.assign(prefix);
  // O_PATH: the descriptor serves look-ups only, so nothing is read and no
  // permission beyond the search the paths need anyway is asked for.
  directory_ = ::open(held_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (directory_ < 0) held_.clear();
  files_.LookUpIn(directory_, held_);
}

const FileReport& Analyzer::Analyze(std::string_view path, const Listing& listing) {
  const std::size_t headLength = names_ != nullptr ? magic::MagicHeadLength : HeadLength;
  containers_.Prepare(report_, memberRecords_);
  if (listing.Directory) {
    int directory = listing.Directory->Descriptor();
    if (HasOwnDescriptorTable()) {
      // The walk's descriptor means nothing in this thread's table: its
      // directory is opened here, once for the files of it in a row.
      if (walkedSerial_ != listing.Directory->Serial()) {
        if (walkedCopy_ >= 0) ::close(walkedCopy_);
        walkedCopy_ = listing.Directory->OpenInOwnTable();
        // Out of descriptors, say: the file fails with that reason.
        walkedCopyError_ = walkedCopy_ >= 0 ? 0 : errno;
        walkedSerial_ = walkedCopy_ >= 0 ? listing.Directory->Serial() : 0;
      }
      directory = walkedCopy_;
    }
    files_.OpenAsListed({directory, listing.Directory->Device(), listing.Inode,
                         listing.FollowedLink, directory < 0 ? walkedCopyError_ : 0});
  }
  if (listing.Directory || standardInput_ == nullptr || path != StandardInputPath) {
    AnalyzeInto(state_, files_, path, report_, &containers_);
    const auto& status = files_.Status();
    report_.Stated = status.has_value();
    report_.Size = status ? status->Size : 0;
    report_.Modified = status ? status->ModifiedSeconds : 0;
    report_.ModifiedShown = status && FormatUtc(report_.Modified, report_.ModifiedText);
    // The head the run read stays after the run, as long as the file was.
    if (names_ != nullptr) AskMagic(report_, files_.Head(), files_.KeptOpen());
    if (charset_) FindCharset(report_, files_.Head(), files_.KeptOpen());
    HashFile(report_, files_.KeptOpen());
    kind_ = KindOfMode(files_.FoundKind());
    Type(report_, files_.Head(), files_.KeptOpen());
    files_.Release();
    return report_;
  }
  // A pipe cannot be read twice or at an offset, so its start, as held in
  // memory, stands for the file.
  MemoryFileAccess data(headLength);
  data.Add(std::string(path), standardInput_->Data);
  if (standardInput_->Error) data.FailFromOperation(0, *standardInput_->Error);
  AnalyzeInto(state_, data, path, report_, &containers_);
  report_.Stated = false;
  report_.ModifiedShown = false;
  if (names_ != nullptr) AskMagic(report_, data.Head(), -1);
  if (charset_) FindCharset(report_, standardInput_->Data, -1);
  HashFile(report_, -1);
  // The model sees the beginning and the end of what the run read.
  kind_ = KindOfMode(data.FoundKind());
  Type(report_, data.Head(), -1, &standardInput_->Data);
  return report_;
}

void Analyzer::AskModel(bool deep) {
  deep_ = deep;
  // The model reads the file's end through the run's descriptor.
  if (deep) files_.KeepOpenAfterRun(true);
}

void Analyzer::TellCharset(bool tell) {
  charset_ = tell;
  if (tell) files_.KeepOpenAfterRun(true);
}

void Analyzer::FindCharset(FileReport& report, std::string_view head, int descriptor) {
  report.Charset = {};
  if (!report.Analysed()) return;
  // A head shorter than the analysis reads holds the whole file; a longer
  // file is read on, through the run's descriptor, as far as the charset is
  // judged.
  if (descriptor >= 0 && head.size() >= HeadLength && head.size() < magic::TextEncodingLength) {
    charsetBytes_.resize(magic::TextEncodingLength);
    const ssize_t read = ::pread(descriptor, charsetBytes_.data(), charsetBytes_.size(), 0);
    if (read > 0) {
      charsetBytesRead_ += static_cast<std::uint64_t>(read);
      head = std::string_view(charsetBytes_.data(), static_cast<std::size_t>(read));
    }
  }
  report.Charset = magic::TextEncoding(head);
}

FileReport AnalyzeWith(AnalysisState& state, FileAccess& files, std::string_view path,
                       const std::string_view* deep, std::optional<std::uint64_t> size) {
  FileReport report;
  ContainerReading containers(ContainerSettings{});
  containers.Prepare(report, nullptr);
  AnalyzeInto(state, files, path, report, &containers);
  const verdict::FileKind kind = KindOfMode(files.FoundKind());
  JudgeRecord(report, state.FileName, files.Head(), kind, size);
  if (deep != nullptr && ModelWanted(report) && AskModelOf(report, model::SampleOf(*deep)))
    JudgeRecord(report, state.FileName, files.Head(), kind, size);
  return report;
}

}  // namespace tarvolin::scan
