#include "container/compressed_kinds.h"

#include "container/container_types.h"
#include "container/tar_header.h"

namespace tarvolin::container {

namespace {

constexpr std::size_t TarBlock = 512;
constexpr std::string_view ByteOrderMark{"\xEF\xBB\xBF"};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view SkipSpace(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  return text;
}

// Text past the first End, or empty when it holds none.
std::string_view After(std::string_view text, std::string_view end) {
  const std::size_t at = text.find(end);
  return at == std::string_view::npos ? std::string_view{} : text.substr(at + end.size());
}

}  // namespace

bool HasSvgRoot(std::string_view text) {
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
  for (text = SkipSpace(text); text.starts_with("<?") || text.starts_with("<!");
       text = SkipSpace(text)) {
    if (text.starts_with("<?")) {
      text = After(text, "?>");
    } else if (text.starts_with("<!--")) {
      text = After(text, "-->");
    } else {
      // A document type, with or without an internal subset.
      const std::size_t subset = text.find('[');
      const std::size_t close = text.find('>');
      text = subset < close ? After(text, "]>") : After(text, ">");
    }
  }
  if (!text.starts_with('<')) return false;
  text.remove_prefix(1);
  std::size_t end = 0;
  while (end < text.size() && !IsSpace(text[end]) && text[end] != '>' && text[end] != '/') ++end;
  if (end == text.size()) return false;
  std::string_view name = text.substr(0, end);
  if (const std::size_t colon = name.find(':'); colon != std::string_view::npos)
    name.remove_prefix(colon + 1);
  return name == "svg";
}

std::string_view NameCompressedStream(std::string_view head, std::uint64_t length,
                                      StreamStart& start) {
  const std::string_view compression = start.Begin(head, length);
  if (compression.empty()) return {};
  // A header's first fields first: most compressed files are no tar.
  start.Extend(TarModeEnd);
  if (MayStartTarHeader(start.Bytes())) {
    start.Extend(TarBlock);
    if (IsTarHeader(start.Bytes())) return CompressedType(compression, true);
  }
  const std::string_view content = start.Bytes();
  // Only gzip has a type for a compressed SVG image (.svgz).
  if (compression == "gzip" &&
      SkipSpace(content.substr(content.starts_with(ByteOrderMark) ? 3 : 0)).starts_with('<')) {
    start.Extend(MaxStreamStartBytes);
    if (HasSvgRoot(start.Bytes())) return "image/svg+xml-compressed";
  }
  // A tar block's worth decoded cleanly, or the whole stream.
  if (compression == "lzma") {
    start.Extend(TarBlock);
    if (!start.Failed() &&
        (start.Bytes().size() >= TarBlock || (start.Finished() && !start.Bytes().empty())))
      return CompressedType(compression, false);
  }
  return {};
}

}  // namespace tarvolin::container
