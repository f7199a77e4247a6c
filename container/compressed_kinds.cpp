#include "container/compressed_kinds.h"

#include <array>
#include <optional>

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

// The formats whose compressed files have types of their own.
enum class Held { PostScript, EpsImage, Pdf, Dvi, PsfFont, Cpio, SvgImage };

constexpr std::string_view PsfOneMagic{"\x36\x04"};

// Each by its first bytes; an SVG image by its root element, below.
struct HeldSignature {
  std::string_view Start;
  Held What;
};

constexpr std::array HeldSignatures{
    // Encapsulated PostScript names its version on PostScript's first line.
    HeldSignature{"%!PS-Adobe-", Held::EpsImage},
    HeldSignature{"%!", Held::PostScript},
    HeldSignature{"%PDF-", Held::Pdf},
    // DVI's preamble opcode and format number.
    HeldSignature{"\xF7\x02", Held::Dvi},
    // Linux console fonts: PSF 1 and 2.
    HeldSignature{PsfOneMagic, Held::PsfFont},
    HeldSignature{"\x72\xB5\x4A\x86", Held::PsfFont},
    // cpio: the new, the checksummed and the old portable header.
    HeldSignature{"070701", Held::Cpio},
    HeldSignature{"070702", Held::Cpio},
    HeldSignature{"070707", Held::Cpio},
};

// PSF 1's mode flags (512 glyphs, a table, sequences) and its glyphs' height.
bool IsPsfOneHeader(std::string_view content) {
  return content.size() >= 4 && static_cast<unsigned char>(content[2]) < 8 && content[3] != '\0';
}

std::optional<Held> HeldBy(std::string_view content) {
  for (const HeldSignature& signature : HeldSignatures) {
    if (!content.starts_with(signature.Start)) continue;
    if (signature.Start == PsfOneMagic)
      return IsPsfOneHeader(content) ? std::optional(Held::PsfFont) : std::nullopt;
    if (signature.What != Held::EpsImage) return signature.What;
    const std::string_view line = content.substr(0, content.find('\n'));
    return line.find(" EPSF-") != std::string_view::npos ? Held::EpsImage : Held::PostScript;
  }
  return std::nullopt;
}

// The shared MIME database's types of them, compressed.
struct CompressedKind {
  std::string_view Compression;
  Held What;
  std::string_view Mime;
};

constexpr std::array CompressedKinds{
    CompressedKind{"gzip", Held::SvgImage, "image/svg+xml-compressed"},
    CompressedKind{"gzip", Held::PostScript, "application/x-gzpostscript"},
    CompressedKind{"gzip", Held::EpsImage, "image/x-gzeps"},
    CompressedKind{"gzip", Held::Pdf, "application/x-gzpdf"},
    CompressedKind{"gzip", Held::Dvi, "application/x-gzdvi"},
    CompressedKind{"gzip", Held::PsfFont, "application/x-gz-font-linux-psf"},
    CompressedKind{"gzip", Held::Cpio, "application/x-cpio-compressed"},
    CompressedKind{"bzip2", Held::PostScript, "application/x-bzpostscript"},
    CompressedKind{"bzip2", Held::EpsImage, "image/x-bzeps"},
    CompressedKind{"bzip2", Held::Pdf, "application/x-bzpdf"},
    // 10
    CompressedKind{"bzip2", Held::Dvi, "application/x-bzdvi"},
    CompressedKind{"xz", Held::Pdf, "application/x-xzpdf"},
    CompressedKind{"lzip", Held::Pdf, "application/x-lzpdf"},
};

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

std::string_view NameCompressedStream(std::string_view head, StreamStart& start) {
  const std::string_view compression = start.Begin(head);
  if (compression.empty()) return {};
  // A header's first fields first: most compressed files are no tar.
  start.Extend(TarModeEnd);
  if (MayStartTarHeader(start.Bytes())) {
    start.Extend(TarBlock);
    if (IsTarHeader(start.Bytes())) return CompressedType(compression, true);
  }
  const std::string_view content = start.Bytes();
  std::optional<Held> held = HeldBy(content);
  // An SVG image's root may come after a long prolog.
  if (!held &&
      SkipSpace(content.substr(content.starts_with(ByteOrderMark) ? 3 : 0)).starts_with('<')) {
    start.Extend(MaxStreamStartBytes);
    if (HasSvgRoot(start.Bytes())) held = Held::SvgImage;
  }
  if (held)
    for (const CompressedKind& kind : CompressedKinds)
      if (kind.Compression == compression && kind.What == *held) return kind.Mime;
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
