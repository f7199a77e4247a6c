#include "app/second_opinion.h"

#include "magic/magic_library.h"

namespace tarvolin {

SecondOpinion::SecondOpinion() = default;
SecondOpinion::~SecondOpinion() = default;

bool SecondOpinion::Load() {
  if (!library_ && !unavailable_) {
    try {
      library_ = std::make_unique<magic::MagicLibrary>();
    } catch (const magic::MagicFailure&) {
      unavailable_ = true;  // tried once; the window works on without it
    }
  }
  return library_ != nullptr;
}

std::optional<magic::MagicVerdict> SecondOpinion::Ask(std::string_view head) {
  const std::lock_guard lock(asking_);
  if (!Load()) return std::nullopt;
  return library_->Describe(head);
}

QString SecondOpinion::Shown(const std::optional<magic::MagicVerdict>& answer) {
  if (!answer || answer->Description == magic::UnknownDescription) return {};
  return QString::fromStdString(answer->Description);
}

QString SecondOpinion::Describe(std::string_view head) {
  const std::lock_guard lock(asking_);
  if (!Load()) return {};
  const auto description = library_->Description(head);
  if (!description || *description == magic::UnknownDescription) return {};
  return QString::fromStdString(*description);
}

}  // namespace tarvolin
