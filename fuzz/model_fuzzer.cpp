// The content model over any bytes taken as a whole file: it must answer,
// with a label of its knowledge base, and where the network is asked the
// fast evaluator must give the plain one's answer and scores.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "model/content_model.h"

namespace {

using tarvolin::model::Mode;

// The best label and its lead over the second.
std::pair<std::size_t, float> Best(const std::vector<float>& scores) {
  std::vector<float> sorted = scores;
  std::partial_sort(sorted.begin(), sorted.begin() + 2, sorted.end(), std::greater<>());
  const auto best =
      static_cast<std::size_t>(std::max_element(scores.begin(), scores.end()) - scores.begin());
  return {best, sorted[0] - sorted[1]};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tarvolin::model::Sample sample = tarvolin::model::SampleOf(bytes);
  std::string failure;
  for (Mode mode : {Mode::HighConfidence, Mode::MediumConfidence, Mode::BestGuess}) {
    const tarvolin::model::Prediction answer = tarvolin::model::Predict(sample, mode, failure);
    FUZZ_CHECK(failure.empty());
    FUZZ_CHECK(answer.Type != nullptr && answer.Type->Label == answer.Label);
    FUZZ_CHECK(answer.Score >= 0.0f && answer.Score <= 1.0f);
    if (answer.ModelLabel == "undefined") return 0;
  }

  const tarvolin::model::Network* network = tarvolin::model::Network::Shared(failure);
  const tarvolin::model::Weights* weights = tarvolin::model::InstalledWeights(failure);
  FUZZ_CHECK(network != nullptr && weights != nullptr);
  const tarvolin::model::TokenArray tokens = tarvolin::model::MakeTokens(sample);
  std::vector<float> fast(network->Labels());
  std::vector<float> plain(network->Labels());
  network->Evaluate(tokens, fast);
  tarvolin::model::EvaluatePlainly(*weights, tokens, plain);
  for (std::size_t l = 0; l < fast.size(); ++l) FUZZ_CHECK(std::fabs(fast[l] - plain[l]) <= 1e-4f);
  // The same answer, unless the two best labels are too close to call.
  const auto [fast_best, lead] = Best(fast);
  FUZZ_CHECK(fast_best == Best(plain).first || lead <= 2e-4f);
  return 0;
}
