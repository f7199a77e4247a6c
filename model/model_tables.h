#pragma once

#include <span>
#include <string_view>

namespace tarvolin::model {

// How the model's input is cut from a file, and the default threshold; from
// the model's own configuration, generated at build time.
struct ModelSettings {
  int BeginSize;        // tokens taken from the file's start
  int EndSize;          // tokens taken from its end
  int BlockSize;        // bytes read at each end before whitespace is stripped
  int PaddingToken;     // the token that fills a short input
  int MinSizeForModel;  // a file this short is told without the network
  float MediumThreshold;
};
extern const ModelSettings Settings;

// One of the network's outputs, in the order of its scores: the score an
// answer needs in the high-confidence mode, and the label it is told as.
struct OutputLabel {
  std::string_view Label;
  float Threshold;
  std::string_view Overwrite;  // the label itself, unless the model's map renames it
};
std::span<const OutputLabel> OutputLabels();

// What the model's knowledge base says of a label.
struct ContentType {
  std::string_view Label;
  std::string_view Mime;
  std::string_view Group;
  std::string_view Description;
  std::string_view Endings;  // the usual endings of its files, without dots, spaces between
  bool IsText;
};
// Sorted by label.
std::span<const ContentType> KnowledgeBase();

// The knowledge base's entry for Label; null for a label it lacks.
const ContentType* FindContentType(std::string_view label);

}  // namespace tarvolin::model
