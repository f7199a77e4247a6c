// The shared MIME database's compiled matcher over any bytes, with the
// system's own database: it must give what the plain evaluator of the rules
// gives, and a type for every input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz_check.h"
#include "magic/content_sniffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tarvolin::magic::ContentSniffer& sniffer = tarvolin::magic::ContentSniffer::System();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(sniffer.MagicType(bytes) == sniffer.Magic().FirstType(bytes));
  FUZZ_CHECK(!sniffer.Sniff(bytes).empty());
  return 0;
}
