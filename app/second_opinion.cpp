#include "app/second_opinion.h"

#include "magic/magic_library.h"

namespace tarvolin {

SecondOpinion::SecondOpinion() = default;
SecondOpinion::~SecondOpinion() = default;

std::unique_ptr<magic::MagicLibrary> SecondOpinion::Take() {
  const std::lock_guard lock(guard_);
  if (!idle_.empty()) {
    std::unique_ptr<magic::MagicLibrary> library = std::move(idle_.back());
    idle_.pop_back();
    return library;
  }
  if (unavailable_) return nullptr;
  try {
    return std::make_unique<magic::MagicLibrary>();
  } catch (const magic::MagicFailure&) {
    unavailable_ = true;  // tried once; the window works on without it
    return nullptr;
  }
}

void SecondOpinion::Give(std::unique_ptr<magic::MagicLibrary> library) {
  const std::lock_guard lock(guard_);
  idle_.push_back(std::move(library));
}

std::optional<magic::MagicVerdict> SecondOpinion::Ask(int descriptor, std::string_view head) {
  std::unique_ptr<magic::MagicLibrary> library = Take();
  if (!library) return std::nullopt;
  std::optional<magic::MagicVerdict> answer =
      descriptor >= 0 ? library->DescribeOpenFile(descriptor, head) : library->Describe(head);
  Give(std::move(library));
  return answer;
}

QString SecondOpinion::Shown(const std::optional<magic::MagicVerdict>& answer) {
  if (!answer || answer->Description == magic::UnknownDescription) return {};
  return QString::fromStdString(answer->Description);
}

QString SecondOpinion::Describe(int descriptor, std::string_view head) {
  std::unique_ptr<magic::MagicLibrary> library = Take();
  if (!library) return {};
  std::optional<std::string> description;
  if (descriptor >= 0) {
    if (auto verdict = library->DescribeOpenFile(descriptor)) {
      description = std::move(verdict->Description);
    }
  } else {
    description = library->Description(head);
  }
  Give(std::move(library));
  if (!description || *description == magic::UnknownDescription) return {};
  return QString::fromStdString(*description);
}

}  // namespace tarvolin
