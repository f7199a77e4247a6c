#include "magic/magic_library.h"

#include <magic.h>

namespace tarvolin::magic {

MagicLibrary::MagicLibrary() : cookie_(magic_open(MAGIC_NONE)) {
  if (cookie_ == nullptr) throw MagicFailure("libmagic could not be opened");
  if (magic_load(cookie_, nullptr) != 0) {
    const char* error = magic_error(cookie_);
    std::string message = "libmagic could not load its database";
    if (error != nullptr) message += std::string(": ") + error;
    magic_close(cookie_);
    throw MagicFailure(message);
  }
}

MagicLibrary::~MagicLibrary() { magic_close(cookie_); }

std::optional<MagicVerdict> MagicLibrary::Describe(std::string_view bytes) {
  // The description and the MIME type are two answers of the library; the
  // flags choose which one a call gives. Both read the same bytes in memory.
  // An empty view may carry no pointer at all; the library wants one.
  const char* data = bytes.empty() ? "" : bytes.data();
  magic_setflags(cookie_, MAGIC_NONE);
  const char* description = magic_buffer(cookie_, data, bytes.size());
  if (description == nullptr || *description == '\0') return std::nullopt;
  MagicVerdict verdict{description, {}};
  magic_setflags(cookie_, MAGIC_MIME_TYPE);
  const char* mime = magic_buffer(cookie_, data, bytes.size());
  if (mime != nullptr) verdict.Mime = mime;
  return verdict;
}

}  // namespace tarvolin::magic
