#include "magic/libmagic_calls.h"

#include <dlfcn.h>

#include <string>

#include "magic/magic_library.h"

namespace tarvolin::magic {

namespace {

struct Loaded {
  LibmagicCalls Calls{};
  std::string Failure;  // empty when every entry point was found
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

Loaded Load() {
  Loaded loaded;
  // Never closed: the handles made from it live until the process ends.
  void* library = ::dlopen(LibmagicName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = ::dlerror();
    loaded.Failure = std::string("libmagic could not be opened: ") + (error ? error : LibmagicName);
    return loaded;
  }
  LibmagicCalls& calls = loaded.Calls;
  const char* missing = !Find(library, "magic_open", calls.Open)               ? "magic_open"
                        : !Find(library, "magic_close", calls.Close)           ? "magic_close"
                        : !Find(library, "magic_load", calls.Load)             ? "magic_load"
                        : !Find(library, "magic_error", calls.Error)           ? "magic_error"
                        : !Find(library, "magic_setflags", calls.SetFlags)     ? "magic_setflags"
                        : !Find(library, "magic_buffer", calls.Buffer)         ? "magic_buffer"
                        : !Find(library, "magic_descriptor", calls.Descriptor) ? "magic_descriptor"
                        : !Find(library, "magic_setparam", calls.SetParam)     ? "magic_setparam"
                                                                               : nullptr;
  if (missing != nullptr) {
    loaded.Failure = std::string("libmagic could not be opened: it has no ") + missing;
  }
  return loaded;
}

}  // namespace

const LibmagicCalls& Libmagic() {
  static const Loaded loaded = Load();
  if (!loaded.Failure.empty()) throw MagicFailure(loaded.Failure);
  return loaded.Calls;
}

}  // namespace tarvolin::magic
