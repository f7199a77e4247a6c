#include "verdict/mpeg_audio_frames.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tarvolin::verdict {

namespace {

// Layer II's bit rates in kbit/s by index, for MPEG-1 and for the lower
// sampling rates of MPEG-2 and 2.5; index 0 is "free", 15 is not allowed.
constexpr std::array<unsigned, 15> Mpeg1Rates{0,   32,  48,  56,  64,  80,  96, 112,
                                              128, 160, 192, 224, 256, 320, 384};
constexpr std::array<unsigned, 15> LowerRates{0,  8,  16, 24,  32,  40,  48, 56,
                                              64, 80, 96, 112, 128, 144, 160};
constexpr std::array<unsigned, 3> Mpeg1Sampling{44100, 48000, 32000};
constexpr unsigned FramesToSee = 3;

struct Frame {
  unsigned Version = 0;   // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  unsigned Sampling = 0;  // its index
  std::size_t Length = 0;
};

// The layer II frame header at At.
std::optional<Frame> ReadFrame(const ByteView& bytes, std::size_t at) {
  if (!bytes.Has(at, 4) || bytes.Byte(at) != 0xFF) return std::nullopt;
  const unsigned second = bytes.Byte(at + 1);
  const unsigned third = bytes.Byte(at + 2);
  Frame frame;
  frame.Version = (second >> 3) & 3;
  const unsigned layer = (second >> 1) & 3;
  const unsigned rate = third >> 4;
  frame.Sampling = (third >> 2) & 3;
  // Eleven bits of sync, a version that is not reserved, layer II ("10").
  if ((second & 0xE0) != 0xE0 || frame.Version == 1 || layer != 2 || rate == 0 || rate == 15 ||
      frame.Sampling == 3)
    return std::nullopt;
  const unsigned kbits = frame.Version == 3 ? Mpeg1Rates[rate] : LowerRates[rate];
  unsigned sampling = Mpeg1Sampling[frame.Sampling];
  if (frame.Version != 3) sampling /= frame.Version == 2 ? 2 : 4;
  const unsigned padding = (third >> 1) & 1;
  frame.Length = 144000 * std::size_t{kbits} / sampling + padding;
  return frame;
}

// An ID3v2 tag's length: ten bytes of header and a size of 28 bits, seven
// to a byte.
std::size_t TagLength(const ByteView& bytes) {
  if (!bytes.Starts(0, "ID3") || !bytes.Has(0, 10)) return 0;
  std::size_t size = 0;
  for (std::size_t i = 6; i < 10; ++i) {
    if (bytes.Byte(i) & 0x80) return 0;
    size = size << 7 | bytes.Byte(i);
  }
  return 10 + size;
}

}  // namespace

bool HoldsMpegLayerTwoFrames(const ByteView& bytes) {
  std::size_t at = 0;
  if (bytes.Byte(0) == 'I') at = TagLength(bytes);
  if (bytes.Byte(at) != 0xFF) return false;
  std::optional<Frame> frame = ReadFrame(bytes, at);
  if (!frame) return false;
  const Frame first = *frame;
  for (unsigned seen = 1; seen < FramesToSee; ++seen) {
    at += frame->Length;
    if (bytes.FileSize() && at == *bytes.FileSize()) return true;
    frame = ReadFrame(bytes, at);
    if (!frame || frame->Version != first.Version || frame->Sampling != first.Sampling)
      return false;
  }
  return true;
}

}  // namespace tarvolin::verdict
