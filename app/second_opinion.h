#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include <QString>

namespace tarvolin {

namespace magic {
class MagicLibrary;
struct MagicVerdict;
}  // namespace magic

// libmagic's answer on the file just analysed, a witness of the judge and the
// window's tooltips. The library is loaded at the first file, not at
// start-up, and a library that cannot be loaded only means no answer. Asked
// from the analyses' thread; one question at a time.
class SecondOpinion {
 public:
  SecondOpinion();
  ~SecondOpinion();
  SecondOpinion(const SecondOpinion&) = delete;
  SecondOpinion& operator=(const SecondOpinion&) = delete;

  // The description of Head (a file's start as the run read it); empty when
  // the library gives none or only says the bytes are data it does not know.
  QString Describe(std::string_view head);
  // libmagic's type and description of Head; nothing when it gives none.
  std::optional<magic::MagicVerdict> Ask(std::string_view head);
  // What the window shows of an answer: its description, unless it only says
  // the bytes are data it does not know.
  static QString Shown(const std::optional<magic::MagicVerdict>& answer);

 private:
  std::unique_ptr<magic::MagicLibrary> library_;
  bool unavailable_ = false;
  std::mutex asking_;
  bool Load();
};

}  // namespace tarvolin
