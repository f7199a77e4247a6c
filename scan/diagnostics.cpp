/*
 * Messages go to Tell when it is set, otherwise to standard error after BeforeMessage; Error also
 * sets AnyError, Hint does not.
 */
#include "scan/diagnostics.h"

#include <cstdio>

#include "scan/escape.h"

namespace tarvolin::scan {

void Diagnostics::Error(const std::string& message) {
  AnyError = true;
  Hint(message);
}

void Diagnostics::Hint(const std::string& message) {
  if (Tell) {
    Tell(message);
    return;
  }
  if (BeforeMessage) BeforeMessage();
  std::fprintf(stderr, "tarvolin-cli: %s\n", TerminalSafe(message).c_str());
}

}  // namespace tarvolin::scan
