#include "magic/magic_library.h"

#include "magic/content_sniffer.h"
#include "magic/libmagic_calls.h"

namespace tarvolin::magic {

MagicLibrary::MagicLibrary() : calls_(Libmagic()), cookie_(calls_.Open(MAGIC_NONE)) {
  if (cookie_ == nullptr) throw MagicFailure("libmagic could not be opened");
  if (calls_.Load(cookie_, nullptr) != 0) {
    const char* error = calls_.Error(cookie_);
    std::string message = "libmagic could not load its database";
    if (error != nullptr) message += std::string(": ") + error;
    calls_.Close(cookie_);
    throw MagicFailure(message);
  }
  ReadAtMost(MagicHeadLength);
}

void MagicLibrary::ReadAtMost(std::size_t most) {
  if (most == most_) return;
  calls_.SetParam(cookie_, MAGIC_PARAM_BYTES_MAX, &most);
  most_ = most;
}

MagicLibrary::~MagicLibrary() { calls_.Close(cookie_); }

namespace {

// An empty view may carry no pointer at all; the library wants one.
const char* DataOf(std::string_view bytes) { return bytes.empty() ? "" : bytes.data(); }

}  // namespace

std::optional<std::string> MagicLibrary::Description(std::string_view bytes) {
  // The description and the MIME type are two answers of the library; the
  // flags choose which one a call gives. Both read the same bytes in memory.
  ReadAtMost(MagicHeadLength);
  calls_.SetFlags(cookie_, MAGIC_NONE);
  const char* description = calls_.Buffer(cookie_, DataOf(bytes), bytes.size());
  if (description == nullptr || *description == '\0') return std::nullopt;
  return std::string(description);
}

namespace {

// Descriptions whose MIME type is known without asking: libmagic found no
// format and says what the bytes are.
std::string_view TypeOfDescription(std::string_view description) {
  static constexpr std::string_view PlainText[] = {"ASCII text", "UTF-8 Unicode text",
                                                   "Unicode text, UTF-8 text", "ISO-8859 text"};
  for (const std::string_view text : PlainText) {
    // "ASCII text, with CRLF line terminators", but not "ASCII text executable".
    if (description == text || description.starts_with(std::string(text) + ", "))
      return "text/plain";
  }
  if (description == UnknownDescription) return "application/octet-stream";
  if (description == "empty") return "inode/x-empty";
  return {};
}

}  // namespace

std::optional<MagicVerdict> MagicLibrary::DescribeOpenFile(int descriptor) {
  return DescribeOpenFile(descriptor, MagicHeadLength);
}

std::optional<MagicVerdict> MagicLibrary::DescribeOpenFile(int descriptor, std::string_view head) {
  const bool text = ContentSniffer::WithoutMagic(head) == TextType;
  return DescribeOpenFile(descriptor, text ? MagicTextLength : MagicHeadLength);
}

std::optional<MagicVerdict> MagicLibrary::TypeOfOpenFile(int descriptor, std::string_view head) {
  const bool text = ContentSniffer::WithoutMagic(head) == TextType;
  ReadAtMost(text ? MagicTextLength : MagicHeadLength);
  calls_.SetFlags(cookie_, MAGIC_MIME_TYPE);
  const char* mime = calls_.Descriptor(cookie_, descriptor);
  if (mime == nullptr || *mime == '\0') return std::nullopt;
  return MagicVerdict{{}, mime};
}

std::optional<MagicVerdict> MagicLibrary::DescribeOpenFile(int descriptor, std::size_t most) {
  ReadAtMost(most);
  calls_.SetFlags(cookie_, MAGIC_NONE);
  const char* description = calls_.Descriptor(cookie_, descriptor);
  if (description == nullptr || *description == '\0') return std::nullopt;
  MagicVerdict verdict{description, {}};
  verdict.Mime = TypeOfDescription(verdict.Description);
  if (verdict.Mime.empty()) {
    calls_.SetFlags(cookie_, MAGIC_MIME_TYPE);
    const char* mime = calls_.Descriptor(cookie_, descriptor);
    if (mime != nullptr) verdict.Mime = mime;
  }
  return verdict;
}

std::optional<MagicVerdict> MagicLibrary::Describe(std::string_view bytes) {
  ReadAtMost(MagicHeadLength);
  std::optional<std::string> description = Description(bytes);
  if (!description) return std::nullopt;
  MagicVerdict verdict{std::move(*description), {}};
  calls_.SetFlags(cookie_, MAGIC_MIME_TYPE);
  const char* mime = calls_.Buffer(cookie_, DataOf(bytes), bytes.size());
  if (mime != nullptr) verdict.Mime = mime;
  return verdict;
}

std::string LibmagicVersion() {
  const int version = Libmagic().Version();
  return std::to_string(version / 100) + '.' + (version % 100 < 10 ? "0" : "") +
         std::to_string(version % 100);
}

}  // namespace tarvolin::magic
