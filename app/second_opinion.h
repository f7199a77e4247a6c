#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include <QString>

namespace tarvolin {

namespace magic {
class MagicLibrary;
struct MagicVerdict;
}  // namespace magic

// libmagic's description of the file just analysed. The library is loaded at
// the first file, not at start-up, and a library that cannot be loaded only
// means no description. Safe to ask from several threads at once: each
// question takes a handle of its own from a few kept for reuse, so a read
// that hangs holds only its own.
class SecondOpinion {
 public:
  SecondOpinion();
  ~SecondOpinion();
  SecondOpinion(const SecondOpinion&) = delete;
  SecondOpinion& operator=(const SecondOpinion&) = delete;

  // The description of the run's file: read by libmagic itself through
  // Descriptor, the run's file kept open after the run, as far as it wants;
  // of Head (the file's start as the run read it) where Descriptor is -1.
  // Empty when the library gives none, only says the bytes are data it does
  // not know, or fails to read the file: that failure costs this line alone.
  QString Describe(int descriptor, std::string_view head);
  // libmagic's whole answer, type and description, read the same way: a
  // witness of the judge, as it is to `tarvolin-cli --magic`. Nothing when
  // the library gives none.
  std::optional<magic::MagicVerdict> Ask(int descriptor, std::string_view head);
  // What the window shows of an answer: its description, unless it only says
  // the bytes are data it does not know.
  static QString Shown(const std::optional<magic::MagicVerdict>& answer);

 private:
  std::unique_ptr<magic::MagicLibrary> Take();
  void Give(std::unique_ptr<magic::MagicLibrary> library);

  std::mutex guard_;
  std::vector<std::unique_ptr<magic::MagicLibrary>> idle_;
  bool unavailable_ = false;
};

}  // namespace tarvolin
