#pragma once

#include <dlfcn.h>

#include <string>

namespace tarvolin {

// A library opened when first needed rather than linked, so that a run which
// never calls it does not pay for mapping it and what it pulls in. It is
// never closed: what is made from it lives until the process ends. Entry
// points are looked up one by one; the failure names the first one missing.
class SharedLibrary {
 public:
  // Label names the library in the failure ("libmagic"), File is what
  // dlopen looks for ("libmagic.so.1").
  SharedLibrary(const char* label, const char* file)
      : label_(label), handle_(::dlopen(file, RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) {
      const char* error = ::dlerror();
      failure_ = label_ + " could not be opened: " + (error != nullptr ? error : file);
    }
  }

  template <typename Function>
  void Find(const char* name, Function& function) {
    if (!failure_.empty()) return;
    function = reinterpret_cast<Function>(::dlsym(handle_, name));
    if (function == nullptr) failure_ = label_ + " could not be opened: it has no " + name;
  }

  // Empty when the library opened and every entry point asked for was found.
  const std::string& Failure() const { return failure_; }

 private:
  std::string label_;
  void* handle_;
  std::string failure_;
};

}  // namespace tarvolin
