#include "verdict/jng_header.h"

#include <string_view>

namespace tarvolin::verdict {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view Signature = "\x8BJNG\r\n\x1A\n"sv;
constexpr std::string_view HeaderChunk = "\0\0\0\x10JHDR"sv;

}  // namespace

bool HoldsJngHeader(const ByteView& bytes) {
  return bytes.Starts(0, Signature) && bytes.Starts(Signature.size(), HeaderChunk);
}

}  // namespace tarvolin::verdict
