#include "app/second_opinion.h"

#include "magic/magic_library.h"

namespace tarvolin {

SecondOpinion::SecondOpinion() = default;
SecondOpinion::~SecondOpinion() = default;

QString SecondOpinion::Describe(std::string_view head) {
  if (!library_ && !unavailable_) {
    try {
      library_ = std::make_unique<magic::MagicLibrary>();
    } catch (const magic::MagicFailure&) {
      unavailable_ = true;  // tried once; the window works on without it
    }
  }
  if (!library_) return {};
  const auto description = library_->Description(head);
  if (!description || *description == magic::UnknownDescription) return {};
  return QString::fromStdString(*description);
}

}  // namespace tarvolin
