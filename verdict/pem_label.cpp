#include "verdict/pem_label.h"

#include <array>

namespace tarvolin::verdict {

namespace {

struct PemLabel {
  std::string_view Label;
  std::string_view Mime;
};

// Certificates, revocation lists and OpenPGP's armour have the database's
// own magic.
constexpr std::array PemLabels{
    PemLabel{"PRIVATE KEY", "application/pkcs8"},
    PemLabel{"ENCRYPTED PRIVATE KEY", "application/pkcs8-encrypted"},
    PemLabel{"CERTIFICATE REQUEST", "application/pkcs10"},
    // What older writers put on a request.
    PemLabel{"NEW CERTIFICATE REQUEST", "application/pkcs10"},
};

}  // namespace

std::string_view PemLabelType(std::string_view head) {
  constexpr std::string_view Begin = "-----BEGIN ";
  constexpr std::string_view Dashes = "-----";
  if (!head.starts_with(Begin)) return {};
  head.remove_prefix(Begin.size());
  for (const PemLabel& label : PemLabels) {
    if (head.starts_with(label.Label) && head.substr(label.Label.size()).starts_with(Dashes))
      return label.Mime;
  }
  return {};
}

}  // namespace tarvolin::verdict
