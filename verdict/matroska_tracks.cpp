#include "verdict/matroska_tracks.h"

#include <cstdint>
#include <optional>

namespace tarvolin::verdict {

namespace {

// Element IDs, with their length markers, as they are written.
constexpr std::uint64_t EbmlHeader = 0x1A45DFA3;
constexpr std::uint64_t DocType = 0x4282;
constexpr std::uint64_t Segment = 0x18538067;
constexpr std::uint64_t Tracks = 0x1654AE6B;
constexpr std::uint64_t TrackEntry = 0xAE;
constexpr std::uint64_t TrackType = 0x83;
constexpr std::uint64_t Cluster = 0x1F43B675;
constexpr unsigned VideoTrack = 1;
constexpr unsigned AudioTrack = 2;
constexpr std::uint64_t UnknownSize = UINT64_MAX;

struct Element {
  std::uint64_t Id = 0;
  std::size_t Content = 0;
  std::uint64_t Size = 0;  // UnknownSize where all its bits are ones
};

// A variable-length integer: the first byte's leading zeros give its length
// (IDs up to four bytes, sizes up to eight).
std::optional<Element> ReadElement(const ByteView& bytes, std::size_t at) {
  const unsigned first = bytes.Byte(at);
  if (first == 0 || !bytes.Has(at, 1)) return std::nullopt;
  const auto idLength = static_cast<std::size_t>(__builtin_clz(first) - 23);
  if (idLength > 4) return std::nullopt;
  Element element;
  element.Id = bytes.BigEndian(at, idLength);
  const std::size_t sizeAt = at + idLength;
  const unsigned sizeFirst = bytes.Byte(sizeAt);
  if (sizeFirst == 0 || !bytes.Has(sizeAt, 1)) return std::nullopt;
  const auto sizeLength = static_cast<std::size_t>(__builtin_clz(sizeFirst) - 23);
  if (!bytes.Has(sizeAt, sizeLength)) return std::nullopt;
  const std::uint64_t marker = std::uint64_t{1} << (7 * sizeLength);
  const std::uint64_t size = bytes.BigEndian(sizeAt, sizeLength) & (marker - 1);
  element.Size = size == marker - 1 ? UnknownSize : size;
  element.Content = sizeAt + sizeLength;
  return element;
}

// The content's end, where the bytes hold it all.
std::optional<std::size_t> EndWithin(const ByteView& bytes, const Element& element) {
  if (element.Size == UnknownSize || element.Size > bytes.Size() - element.Content)
    return std::nullopt;
  return element.Content + static_cast<std::size_t>(element.Size);
}

std::optional<std::string_view> ReadDocType(const ByteView& bytes, const Element& header) {
  const std::optional<std::size_t> end = EndWithin(bytes, header);
  if (!end) return std::nullopt;
  for (std::size_t at = header.Content; at < *end;) {
    const std::optional<Element> child = ReadElement(bytes, at);
    if (!child) return std::nullopt;
    const std::optional<std::size_t> childEnd = EndWithin(bytes, *child);
    if (!childEnd || *childEnd > *end) return std::nullopt;
    if (child->Id == DocType)
      return bytes.Bytes().substr(child->Content, *childEnd - child->Content);
    at = *childEnd;
  }
  return std::nullopt;
}

// Counts the audio and the video tracks of the Tracks element; false where
// an element does not hold together.
bool CountTracks(const ByteView& bytes, std::size_t at, std::size_t end, unsigned& audio,
                 unsigned& video, unsigned& other) {
  while (at < end) {
    const std::optional<Element> entry = ReadElement(bytes, at);
    if (!entry) return false;
    const std::optional<std::size_t> entryEnd = EndWithin(bytes, *entry);
    if (!entryEnd || *entryEnd > end) return false;
    if (entry->Id == TrackEntry) {
      unsigned type = 0;
      for (std::size_t field = entry->Content; field < *entryEnd;) {
        const std::optional<Element> child = ReadElement(bytes, field);
        if (!child) return false;
        const std::optional<std::size_t> childEnd = EndWithin(bytes, *child);
        if (!childEnd || *childEnd > *entryEnd) return false;
        if (child->Id == TrackType && child->Size == 1) type = bytes.Byte(child->Content);
        field = *childEnd;
      }
      audio += type == AudioTrack;
      video += type == VideoTrack;
      other += type != AudioTrack && type != VideoTrack;
    }
    at = *entryEnd;
  }
  return true;
}

}  // namespace

std::string_view MatroskaTracksType(const ByteView& bytes) {
  if (bytes.Byte(0) != 0x1A) return {};
  const std::optional<Element> header = ReadElement(bytes, 0);
  if (!header || header->Id != EbmlHeader) return {};
  const std::optional<std::string_view> docType = ReadDocType(bytes, *header);
  if (!docType || (*docType != "matroska" && *docType != "webm")) return {};
  const bool webm = *docType == "webm";
  const std::optional<std::size_t> headerEnd = EndWithin(bytes, *header);
  if (!headerEnd) return {};
  const std::optional<Element> segment = ReadElement(bytes, *headerEnd);
  if (!segment || segment->Id != Segment) return {};
  for (std::size_t at = segment->Content; bytes.Has(at, 2);) {
    const std::optional<Element> child = ReadElement(bytes, at);
    if (!child || child->Id == Cluster) return {};
    const std::optional<std::size_t> end = EndWithin(bytes, *child);
    if (!end) return {};
    if (child->Id == Tracks) {
      unsigned audio = 0;
      unsigned video = 0;
      unsigned other = 0;
      if (!CountTracks(bytes, child->Content, *end, audio, video, other)) return {};
      if (video > 0) return webm ? "video/webm" : "video/x-matroska";
      if (audio > 0 && other == 0) return webm ? "audio/webm" : "audio/x-matroska";
      return {};
    }
    at = *end;
  }
  return {};
}

}  // namespace tarvolin::verdict
