#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "identify/header/identify_header.h"

namespace tarvolin {
namespace {

// The list of ids in the documentation, as the chain gives them.
std::string FormatIdList() {
  std::string text =
      "# Format ids\n\n"
      "What `tarvolin-cli --json` gives as `\"id\"` and `\"mime\"` for each header verdict, and "
      "the\n"
      "endings that fit it (a file whose ending is not among them is a `\"mismatch\"`). An id "
      "names\n"
      "one format and is never reused for another. The \"Could be\" guesses and \"Unknown\" have\n"
      "no id. A weak signature (short, or plain text that ordinary text files can begin with too)\n"
      "is reported like any other, with `\"weak\": true`, but never makes a mismatch.\n\n"
      "This list is made from the chain's tables: `TARVOLIN_WRITE_FORMAT_IDS=1 ctest -R "
      "FormatIds`\n"
      "writes it anew.\n\n"
      "| id | MIME type | endings | signature |\n|---|---|---|---|\n";
  for (const Format* format : KnownFormats()) {
    text += "| `";
    text += format->Id;
    text += "` | ";
    if (!format->Mime.empty()) {
      text += '`';
      text += format->Mime;
      text += '`';
    }
    text += " | ";
    text += format->Endings;
    text += format->Strength == Evidence::Weak ? " | weak |\n" : " | |\n";
  }
  return text;
}

TEST(FormatIds, EachIdNamesOneFormat) {
  std::map<std::string_view, const Format*> seen;
  for (const Format* format : KnownFormats()) {
    SCOPED_TRACE(format->Id);
    EXPECT_TRUE(seen.emplace(format->Id, format).second);
    EXPECT_FALSE(format->Endings.empty());
    for (char c : format->Id)
      EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-');
  }
}

TEST(FormatIds, TheDocumentedListIsCurrent) {
  const std::string path = std::string(TARVOLIN_SOURCE_DIR) + "/docs/format-ids.md";
  const std::string expected = FormatIdList();
  if (std::getenv("TARVOLIN_WRITE_FORMAT_IDS") != nullptr) std::ofstream(path) << expected;
  std::ifstream in(path);
  std::stringstream committed;
  committed << in.rdbuf();
  EXPECT_EQ(committed.str(), expected) << "regenerate with TARVOLIN_WRITE_FORMAT_IDS=1";
}

}  // namespace
}  // namespace tarvolin
