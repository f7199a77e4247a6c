#include "identify/extension/describe_extension.h"

#include <array>
#include <string_view>

#include "common/ascii_case.h"
#include "identify/extension/extension_table.h"

namespace tarvolin {

namespace {

// The row for the last `length` characters of the path, if any. Nothing is
// trimmed first: only the very end of the path counts, so "index.html" has no
// ending of 4 characters, and a tail that reaches back past the name takes in
// the directory separator, which no ending holds.
const ExtensionRow* RowForTail(std::string_view path, std::size_t length) {
  std::array<char, 4> lower{};
  if (length > lower.size() || path.size() < length) return nullptr;
  const std::string_view tail = path.substr(path.size() - length);
  // Every ending starts with its only ".", so no other tail can match.
  if (tail.front() != '.') return nullptr;
  for (std::size_t i = 0; i < tail.size() && i < lower.size(); ++i) lower[i] = LowerAscii(tail[i]);
  return FindExtensionRow(std::string_view(lower.data(), length));
}

}  // namespace

std::string_view DescribeExtension(std::string_view path, std::string_view name) {
  for (std::size_t length = 2; length <= 4; ++length) {
    if (const ExtensionRow* row = RowForTail(path, length)) return row->Description;
  }
  // The name alone, as chosen in a file list: a path from the command line
  // leaves the name empty and is never described this way.
  const FileNameRow& named = DescribedFileName();
  if (EqualsLowerAscii(name, named.Name)) return named.Description;
  return {};
}

}  // namespace tarvolin
