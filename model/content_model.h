#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/model_tables.h"
#include "model/network.h"

namespace tarvolin::model {

// The bytes of a file the model reads: its first and its last BlockSize
// bytes (for a file no longer than that, both are the whole file), and the
// file's size.
struct Sample {
  std::string_view Head;
  std::string_view Tail;
  std::uint64_t Size = 0;
};

// A sample of Data, all of a file held in memory.
Sample SampleOf(std::string_view data);

// The network's input: the head without its leading whitespace, its first
// BeginSize bytes, padded after; then the tail without its trailing
// whitespace, its last EndSize bytes, padded before.
TokenArray MakeTokens(const Sample& sample);

// Whether the network's input holds so few different bytes (a run of one
// byte, or of two) that its answer means nothing: it was trained on files,
// and says "PowerShell" of 128 A's and "ISO image" of 2,000 of them, sure
// of both. A witness does not weigh it there.
bool TooUniformForTheModel(const Sample& sample);

// How sure the network must be before its label is the answer: above each
// label's own threshold, above the medium threshold, or not at all.
enum class Mode : std::uint8_t { HighConfidence, MediumConfidence, BestGuess };

// Why the answer is not the network's label.
enum class Overwrite : std::uint8_t {
  None,
  LowConfidence,  // the score fell short: generic text, or unknown bytes
  OverwriteMap,   // the model's map renames the label (random bytes are unknown)
};
std::string_view OverwriteName(Overwrite reason);

struct Prediction {
  // The network's best label; "undefined" where the network was not asked
  // (an empty file, or too few bytes for it).
  std::string_view ModelLabel;
  std::string_view Label;  // the answer
  float Score = 0;         // the network's score of ModelLabel; 1 where it was not asked
  Overwrite Reason = Overwrite::None;
  // The knowledge base's entry for Label.
  const ContentType* Type = nullptr;
};

// The answer that Scores, the network's output, give in Mode.
Prediction Decide(std::span<const float> scores, Mode mode);

// The model's answer for Sample, from the installed weights, loaded on the
// first call. Empty files and files too short for the network are told
// without it (empty; text when the bytes are UTF-8, else unknown). Where the
// weights or OpenBLAS cannot be loaded, Failure says why and the answer has
// no Type.
Prediction Predict(const Sample& sample, Mode mode, std::string& failure);

}  // namespace tarvolin::model
