#pragma once

#include <cstdint>
#include <string_view>

namespace tarvolin {

// What a verdict is, for machines: a stable short id (never reused), the MIME
// type where a registered or well-established one exists, and the endings the
// format really uses, space-separated, without dots ("jpg jpeg jpe jif jfif").
//
// Some signatures are short or plain text ("BM", "II", "FORM", "<html>",
// "Creative ") and so also begin ordinary text files, or begin files of other
// formats too (01 00 00 00: metafiles as well as the table's databases). Such
// a verdict is Weak evidence: it is shown like any other, but never calls a
// file's name wrong, and the file's type comes from other evidence.
enum class Evidence : std::uint8_t { Signature, Weak };

struct Format {
  std::string_view Id;
  std::string_view Mime;
  std::string_view Endings;
  Evidence Strength = Evidence::Signature;
};

}  // namespace tarvolin
