#include "magic/name_claims.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace tarvolin::magic {

namespace {

// Types libmagic names otherwise than the shared MIME database does.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> DatabaseNames{{
    {"text/x-script.python", "text/x-python"},
    {"application/x-bytecode.python", "application/x-python-bytecode"},
    {"text/x-c++", "text/x-c++src"},
    // The container of TrueType and OpenType fonts, which the database calls
    // by the first of them.
    {"font/sfnt", "font/ttf"},
    // Scripts: libmagic files them under text, the database under programs.
    {"text/x-shellscript", "application/x-shellscript"},
    {"text/x-php", "application/x-php"},
    {"text/x-ruby", "application/x-ruby"},
    {"text/x-perl", "application/x-perl"},
    {"text/x-m4", "application/x-m4"},
    // A program built to load anywhere is still a program.
    {"application/x-pie-executable", "application/x-executable"},
    // Fonts, Java classes and greymaps under names of libmagic's own.
    {"application/vnd.ms-opentype", "font/otf"},
    {"font/x-postscript-pfb", "application/x-font-type1"},
    {"application/x-java-applet", "application/x-java"},
    {"image/x-portable-greymap", "image/x-portable-graymap"},
    // Not its "application/x-dosexec", which it also gives text that begins
    // like a COM program's jump.
    {"application/vnd.microsoft.portable-executable", "application/x-ms-dos-executable"},
}};

}  // namespace

std::string_view DatabaseName(std::string_view libmagicType) {
  for (const auto& [theirs, ours] : DatabaseNames) {
    if (libmagicType == theirs) return ours;
  }
  return libmagicType;
}

namespace {

// libmagic's answers that say nothing of what the content is: unknown data,
// no bytes at all, and text of no kind it knows, which is its guess from the
// bytes alone (certificates, linker scripts and tracker modules' notes are all
// "text/plain" to it, whatever their names claim).
bool SaysNothing(std::string_view type) {
  return type.empty() || type == "application/octet-stream" || type == "application/x-empty" ||
         type == "inode/x-empty" || type == "text/plain";
}

}  // namespace

bool ContentMisfitsName(const MimeDatabase& database, std::string_view contentType,
                        std::string_view fileName) {
  if (SaysNothing(contentType)) return false;
  const std::string_view content = DatabaseName(contentType);
  if (!database.Knows(content)) return false;
  MimeDatabase::EndingTypes claims;
  const std::size_t count = database.TypesOfEnding(fileName, claims);
  if (count == 0) return false;
  const bool contentIsText = database.IsKindOf(content, "text/plain");
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view claimed = claims[i];
    if (database.Related(content, claimed)) return false;
    if (contentIsText && database.IsKindOf(claimed, "text/plain")) return false;
  }
  return true;
}

}  // namespace tarvolin::magic
