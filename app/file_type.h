#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

#include "analysis/analysis_run.h"
#include "analysis/analysis_state.h"
#include "container/identify_container.h"
#include "verdict/judge.h"

namespace tarvolin {

// What a container's own directory says the file is, read through the run's
// open file as the records read it (a ZIP's central directory, a compound
// file's, a tar's first header).
class ContainerWitness final : public FurtherReading {
 public:
  void ReadOpenFile(FileAccess& files, const AnalysisState& state) override;
  std::string_view Mime() const { return verdict_.Mime; }
  std::string_view Description() const { return verdict_.Description; }

 private:
  container::ContainerReader reader_;
  container::ContainerVerdict verdict_;
};

// The judge's verdict on the file the window analysed, from the witnesses
// the window has: the header verdict in State, the file's start (Head), its
// name, what a container's directory says (Container, empty for none),
// libmagic's answer where it gave one and the size of a regular file. The
// records of `tarvolin-cli --magic` ask the same judge with the same
// witnesses.
verdict::Verdict FileVerdict(const AnalysisState& state, std::string_view head,
                             std::string_view containerMime, std::string_view containerDescription,
                             const std::optional<verdict::MagicAnswer>& magic,
                             std::optional<std::uint64_t> size = std::nullopt);

// A verdict as the window shows it: the type's description and the type,
// "executable (application/x-executable)", or the type alone.
QString FileTypeText(const verdict::Verdict& verdict);

}  // namespace tarvolin
