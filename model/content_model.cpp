#include "model/content_model.h"

#include <algorithm>
#include <array>

namespace tarvolin::model {

namespace {

constexpr std::string_view Undefined = "undefined";
constexpr std::string_view EmptyLabel = "empty";
constexpr std::string_view TextLabel = "txt";
constexpr std::string_view UnknownLabel = "unknown";

// The whitespace stripped from the ends: ASCII's six.
bool IsSpace(char byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' ||
         byte == '\f';
}

// Whether Data is well-formed UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF). CutBefore lets it start inside a character, CutAfter
// end inside one: the edges of a block cut from a longer file.
bool IsUtf8(std::string_view data, bool cut_before, bool cut_after) {
  std::size_t i = 0;
  const auto at = [&](std::size_t index) { return static_cast<unsigned char>(data[index]); };
  if (cut_before)
    while (i < data.size() && i < 3 && (at(i) & 0xC0) == 0x80) ++i;
  while (i < data.size()) {
    const unsigned char lead = at(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    for (std::size_t j = 1; j < length; ++j) {
      if (i + j >= data.size()) return cut_after;
      const unsigned char next = at(i + j);
      if (next < (j == 1 ? low : 0x80) || next > (j == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

Prediction Told(std::string_view label) {
  return {Undefined, label, 1.0f, Overwrite::None, FindContentType(label)};
}

// Too few bytes for the network: text where they are UTF-8.
Prediction FewBytes(const Sample& sample) {
  const bool whole = sample.Size <= sample.Head.size();
  const bool text = whole ? IsUtf8(sample.Head, false, false)
                          : IsUtf8(sample.Head, false, true) && IsUtf8(sample.Tail, true, false);
  return Told(text ? TextLabel : UnknownLabel);
}

}  // namespace

std::string_view OverwriteName(Overwrite reason) {
  switch (reason) {
    case Overwrite::None:
      return "none";
    case Overwrite::LowConfidence:
      return "low_confidence";
    case Overwrite::OverwriteMap:
      return "overwrite_map";
  }
  return "none";
}

Sample SampleOf(std::string_view data) {
  const std::size_t block = static_cast<std::size_t>(Settings.BlockSize);
  const std::size_t kept = std::min(data.size(), block);
  return {data.substr(0, kept), data.substr(data.size() - kept), data.size()};
}

TokenArray MakeTokens(const Sample& sample) {
  TokenArray tokens;
  const auto padding = static_cast<std::uint16_t>(Settings.PaddingToken);
  tokens.fill(padding);
  const auto begin_size = static_cast<std::size_t>(Settings.BeginSize);
  const auto end_size = static_cast<std::size_t>(Settings.EndSize);

  std::string_view head = sample.Head;
  while (!head.empty() && IsSpace(head.front())) head.remove_prefix(1);
  head = head.substr(0, begin_size);
  for (std::size_t i = 0; i < head.size(); ++i) tokens[i] = static_cast<unsigned char>(head[i]);

  std::string_view tail = sample.Tail;
  while (!tail.empty() && IsSpace(tail.back())) tail.remove_suffix(1);
  if (tail.size() > end_size) tail.remove_prefix(tail.size() - end_size);
  const std::size_t start = begin_size + end_size - tail.size();
  for (std::size_t i = 0; i < tail.size(); ++i)
    tokens[start + i] = static_cast<unsigned char>(tail[i]);
  return tokens;
}

bool TooUniformForTheModel(const Sample& sample) {
  const TokenArray tokens = MakeTokens(sample);
  std::array<bool, 256> seen{};
  int different = 0;
  for (const std::uint16_t token : tokens) {
    if (token > 255 || seen[token]) continue;
    seen[token] = true;
    if (++different == 3) return false;
  }
  return true;
}

Prediction Decide(std::span<const float> scores, Mode mode) {
  const auto labels = OutputLabels();
  const std::size_t best =
      static_cast<std::size_t>(std::max_element(scores.begin(), scores.end()) - scores.begin());
  const OutputLabel& output = labels[best];
  Prediction prediction{output.Label, output.Overwrite, scores[best], Overwrite::None, nullptr};
  float threshold = 0;
  if (mode == Mode::HighConfidence) threshold = output.Threshold;
  if (mode == Mode::MediumConfidence) threshold = Settings.MediumThreshold;
  if (prediction.Score < threshold) {
    // Generic text or unknown bytes; no overwrite where that is what the
    // network said.
    const ContentType* type = FindContentType(output.Label);
    prediction.Label = type != nullptr && type->IsText ? TextLabel : UnknownLabel;
    if (prediction.Label != output.Label) prediction.Reason = Overwrite::LowConfidence;
  } else if (output.Overwrite != output.Label) {
    prediction.Reason = Overwrite::OverwriteMap;
  }
  prediction.Type = FindContentType(prediction.Label);
  return prediction;
}

Prediction Predict(const Sample& sample, Mode mode, std::string& failure) {
  if (sample.Size == 0) return Told(EmptyLabel);
  if (sample.Size < static_cast<std::uint64_t>(Settings.MinSizeForModel)) return FewBytes(sample);
  const TokenArray tokens = MakeTokens(sample);
  // Fewer bytes than that left once the whitespace is gone.
  if (tokens[static_cast<std::size_t>(Settings.MinSizeForModel) - 1] == Settings.PaddingToken)
    return FewBytes(sample);
  const Network* network = Network::Shared(failure);
  if (network == nullptr) return {Undefined, UnknownLabel, 0.0f, Overwrite::None, nullptr};
  std::array<float, 256> scores{};
  const std::span<float> used(scores.data(), network->Labels());
  network->Evaluate(tokens, used);
  return Decide(used, mode);
}

const ContentType* FindContentType(std::string_view label) {
  const auto types = KnowledgeBase();
  const auto found = std::lower_bound(
      types.begin(), types.end(), label,
      [](const ContentType& type, std::string_view wanted) { return type.Label < wanted; });
  return found != types.end() && found->Label == label ? &*found : nullptr;
}

}  // namespace tarvolin::model
