#pragma once

#include <cstddef>
#include <string_view>

namespace tarvolin {

// The last component of Path: what follows its last "/", or the whole path
// when it has none ("a/b.txt" gives "b.txt", "b.txt" itself, "a/" nothing).
constexpr std::string_view LastPathComponent(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace tarvolin
