#include "magic/libmagic_calls.h"

#include <string>

#include "common/shared_library.h"
#include "magic/magic_library.h"

namespace tarvolin::magic {

namespace {

struct Loaded {
  LibmagicCalls Calls{};
  std::string Failure;  // empty when every entry point was found
};

Loaded Load() {
  SharedLibrary library("libmagic", LibmagicName);
  Loaded loaded;
  LibmagicCalls& calls = loaded.Calls;
  library.Find("magic_open", calls.Open);
  library.Find("magic_close", calls.Close);
  library.Find("magic_load", calls.Load);
  library.Find("magic_error", calls.Error);
  library.Find("magic_setflags", calls.SetFlags);
  library.Find("magic_buffer", calls.Buffer);
  library.Find("magic_descriptor", calls.Descriptor);
  library.Find("magic_setparam", calls.SetParam);
  library.Find("magic_version", calls.Version);
  loaded.Failure = library.Failure();
  return loaded;
}

}  // namespace

const LibmagicCalls& Libmagic() {
  static const Loaded loaded = Load();
  if (!loaded.Failure.empty()) throw MagicFailure(loaded.Failure);
  return loaded.Calls;
}

}  // namespace tarvolin::magic
