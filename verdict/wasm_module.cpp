#include "verdict/wasm_module.h"

#include <string_view>

namespace tarvolin::verdict {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view Preamble = "\0asm\x01\x00\x00\x00"sv;
constexpr unsigned LastSection = 12;  // the data count section

}  // namespace

bool HoldsWasmModule(const ByteView& bytes) {
  if (!bytes.Starts(0, Preamble)) return false;
  return bytes.Size() == Preamble.size() || bytes.Byte(Preamble.size()) <= LastSection;
}

}  // namespace tarvolin::verdict
