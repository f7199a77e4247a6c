#include "verdict/pcl_job.h"

#include <string_view>

#include "common/ascii_case.h"

namespace tarvolin::verdict {

namespace {

constexpr std::string_view Reset =
    "\x1B"
    "E";
constexpr std::string_view JobStart = "\x1B%-12345X@PJL";
constexpr std::string_view EnterLanguage = "ENTER LANGUAGE";

// ESC E, then ESC and the character that groups a parameterised command:
// "&" (job and page control), "*" (raster and pictures), "(" and ")" (fonts),
// "%" (language switch).
bool BeginsWithReset(std::string_view bytes) {
  if (!bytes.starts_with(Reset) || bytes.size() < 4 || bytes[2] != '\x1B') return false;
  return std::string_view("&*()%").find(bytes[3]) != std::string_view::npos;
}

}  // namespace

bool HoldsPclJob(const ByteView& bytes) {
  if (bytes.Byte(0) != 0x1B) return false;
  const std::string_view head = bytes.Bytes();
  if (BeginsWithReset(head)) return true;
  if (!head.starts_with(JobStart)) return false;
  const std::size_t enter = head.find(EnterLanguage);
  if (enter == std::string_view::npos) {
    const std::size_t reset = head.find(Reset, JobStart.size());
    return reset != std::string_view::npos && BeginsWithReset(head.substr(reset));
  }
  // "@PJL ENTER LANGUAGE = PCL", the spaces optional.
  std::string_view rest = head.substr(enter + EnterLanguage.size());
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '=')) rest.remove_prefix(1);
  return rest.size() >= 4 && EqualsLowerAscii(rest.substr(0, 3), "pcl") &&
         (rest[3] == '\r' || rest[3] == '\n' || rest[3] == ' ');
}

}  // namespace tarvolin::verdict
