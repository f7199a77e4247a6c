#include "verdict/htmlhelp_header.h"

#include <string_view>

namespace tarvolin::verdict {

namespace {

using namespace std::string_view_literals;

// {7C01FD10-7BAA-11D0-9E0C-00A0C922E6EC}, as the file stores it.
constexpr std::string_view HeaderClass =
    "\x10\xFD\x01\x7C\xAA\x7B\xD0\x11\x9E\x0C\x00\xA0\xC9\x22\xE6\xEC"sv;
constexpr std::size_t ClassOffset = 0x18;

}  // namespace

bool HoldsHtmlHelpHeader(const ByteView& bytes) {
  if (!bytes.Starts(0, "ITSF")) return false;
  const std::uint64_t version = bytes.LittleEndian(4, 4);
  const std::uint64_t length = bytes.LittleEndian(8, 4);
  return ((version == 3 && length == 0x60) || (version == 2 && length == 0x58)) &&
         bytes.Starts(ClassOffset, HeaderClass);
}

}  // namespace tarvolin::verdict
