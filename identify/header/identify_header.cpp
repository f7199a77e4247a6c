#include "identify/header/identify_header.h"

#include <algorithm>

#include "identify/header/chain.h"
#include "identify/header/compiled_chain.h"
#include "identify/header/identify_executable.h"

namespace tarvolin {

namespace {

// Appends the row's fixed lines, then lets its decoder add the computed ones.
void Apply(const header::Row& row, HeaderContext& run) {
  run.State.HeaderFormat = row.Is.Id.empty() ? nullptr : &row.Is;
  for (std::string_view line : row.Lines) {
    if (!line.empty()) header::AppendHeaderLine(run, line);
  }
  if (row.Then != nullptr) row.Then(run);
}

}  // namespace

void IdentifyHeader(HeaderContext& run) {
  run.State.WindowOffset = 0;
  run.State.HeaderFormat = nullptr;
  // Every test decides on the 128-byte sample: a row that reloads the window
  // does so only after its own test held, and then ends the chain.
  Apply(header::CompiledChain::Get().FirstHolding(run.State), run);
}

std::vector<const Format*> KnownFormats() {
  std::vector<const Format*> formats;
  auto add = [&](const Format* format) {
    const bool known = std::any_of(formats.begin(), formats.end(),
                                   [&](const Format* seen) { return seen->Id == format->Id; });
    if (!format->Id.empty() && !known) formats.push_back(format);
  };
  for (auto stretch : {header::SignaturesAToL(), header::SignaturesMToZ()}) {
    for (const header::Row& row : stretch) add(&row.Is);
  }
  for (const Format* format : ExecutableFormats()) add(format);
  return formats;
}

}  // namespace tarvolin
