#include "verdict/verdict.h"

namespace tarvolin::verdict {

std::string_view WitnessName(Witness witness) {
  switch (witness) {
    case Witness::Header:
      return "header";
    case Witness::Container:
      return "container";
    case Witness::Content:
      return "content";
    case Witness::Name:
      return "name";
    case Witness::Magic:
      return "magic";
    case Witness::Model:
      return "model";
    case Witness::Text:
      return "text";
    case Witness::Inode:
      return "inode";
  }
  return "text";
}

std::string_view ConfidenceName(Confidence confidence) {
  switch (confidence) {
    case Confidence::Certain:
      return "certain";
    case Confidence::Likely:
      return "likely";
    case Confidence::Guess:
      return "guess";
  }
  return "guess";
}

}  // namespace tarvolin::verdict
