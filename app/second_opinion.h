#pragma once

#include <memory>
#include <string_view>

#include <QString>

namespace tarvolin {

namespace magic {
class MagicLibrary;
}

// libmagic's description of the file just analysed, for the window's
// tooltips. The library is loaded at the first file, not at start-up, and a
// library that cannot be loaded only means no tooltips.
class SecondOpinion {
 public:
  SecondOpinion();
  ~SecondOpinion();
  SecondOpinion(const SecondOpinion&) = delete;
  SecondOpinion& operator=(const SecondOpinion&) = delete;

  // The description of Head (a file's start as the run read it); empty when
  // the library gives none or only says the bytes are data it does not know.
  QString Describe(std::string_view head);

 private:
  std::unique_ptr<magic::MagicLibrary> library_;
  bool unavailable_ = false;
};

}  // namespace tarvolin
