#include "verdict/java_module.h"

#include <string_view>

namespace tarvolin::verdict {

bool HoldsJavaModule(const ByteView& bytes) {
  using namespace std::string_view_literals;
  return bytes.Starts(0, "JM\x01\x00PK\x03\x04"sv);
}

}  // namespace tarvolin::verdict
