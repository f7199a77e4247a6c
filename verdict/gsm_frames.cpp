#include "verdict/gsm_frames.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tarvolin::verdict {

namespace {

constexpr std::size_t FrameSize = 33;
constexpr std::uint64_t FewestFrames = 8;
constexpr unsigned Signature = 0xD;

}  // namespace

bool HoldsGsmFrames(const ByteView& bytes) {
  const std::optional<std::uint64_t> size = bytes.FileSize();
  if (!size || *size % FrameSize != 0 || *size / FrameSize < FewestFrames) return false;
  if (!bytes.Has(0, FewestFrames * FrameSize)) return false;
  for (std::size_t at = 0; bytes.Has(at, 1); at += FrameSize) {
    if (bytes.Byte(at) >> 4 != Signature) return false;
  }
  return true;
}

}  // namespace tarvolin::verdict
