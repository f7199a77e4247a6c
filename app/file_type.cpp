#include "app/file_type.h"

#include "analysis/file_access.h"
#include "common/path_name.h"

namespace tarvolin {

namespace {

// The run's open file as the container readers reach it.
class OpenFileBytes final : public container::ByteSource {
 public:
  explicit OpenFileBytes(FileAccess& files) : files_(files) {}
  std::string_view Head() const override { return files_.Head(); }
  std::uint64_t Length() override { return files_.FileLength(); }
  void ReadAt(std::uint64_t offset, std::span<char> into) override { files_.ReadAt(offset, into); }

 private:
  FileAccess& files_;
};

}  // namespace

void ContainerWitness::ReadOpenFile(FileAccess& files, const AnalysisState& state) {
  OpenFileBytes bytes(files);
  verdict_ = reader_.Identify(bytes, state.HeaderFormat == nullptr, state.FileName);
}

verdict::Verdict FileVerdict(const AnalysisState& state, std::string_view head,
                             std::string_view containerMime, std::string_view containerDescription,
                             const std::optional<verdict::MagicAnswer>& magic,
                             std::optional<std::uint64_t> size) {
  verdict::Evidence evidence;
  evidence.Header = state.HeaderFormat;
  evidence.ContainerMime = containerMime;
  evidence.ContainerDescription = containerDescription;
  evidence.Head = head;
  // The name the file was chosen by, or the last part of the path it was
  // named by.
  evidence.Name =
      state.FileName.empty() ? LastPathComponent(state.FilePath) : std::string_view(state.FileName);
  evidence.Magic = magic;
  evidence.Size = size;
  return verdict::Judge(evidence);
}

QString FileTypeText(const verdict::Verdict& verdict) {
  QString mime = QString::fromStdString(verdict.Mime);
  if (verdict.Description.empty()) return mime;
  return QString::fromStdString(verdict.Description) + QStringLiteral(" (") + mime +
         QLatin1Char(')');
}

}  // namespace tarvolin
