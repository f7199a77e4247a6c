/*
 * Refills the window by copying, since the reader's view lasts only until its next call.
 */
#include "identify/header/context.h"

namespace tarvolin {

namespace {

constexpr std::size_t WindowLength = 100;

}  // namespace

void ReadWindow(HeaderContext& run) {
  run.State.Window.assign(run.Reader.ReadBytes(run.State.WindowOffset, WindowLength));
}

}  // namespace tarvolin
