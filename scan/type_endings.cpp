#include "scan/type_endings.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "magic/mime_database.h"
#include "scan/mime_type.h"

namespace tarvolin::scan {

std::string TypeEndings(const FileReport& report) {
  const std::string_view type = MimeTypeOf(report);
  std::vector<std::string> endings;
  const auto add = [&](std::string_view ending) {
    if (!ending.empty() && std::ranges::find(endings, ending) == endings.end())
      endings.emplace_back(ending);
  };
  // The header table's endings are written apart by spaces.
  if (const Format* format = report.HeaderFormat; format != nullptr && format->Mime == type) {
    std::string_view list = format->Endings;
    while (!list.empty()) {
      const std::size_t space = list.find(' ');
      add(list.substr(0, space));
      list = space == std::string_view::npos ? std::string_view() : list.substr(space + 1);
    }
  }
  for (const std::string& ending : magic::MimeDatabase::System().EndingsOf(type)) add(ending);
  std::string joined;
  for (const std::string& ending : endings) {
    if (!joined.empty()) joined += '/';
    joined += ending;
  }
  return joined;
}

}  // namespace tarvolin::scan
