#include "model/network.h"

#include "common/per_thread.h"
#include "model/model_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace tarvolin::model {

namespace {

// The normalisations' epsilon and the 1/n they average with, as the graph
// has them.
constexpr float Epsilon = 1e-6f;

// 1/sqrt(variance + epsilon) with the variance as E[x^2] - E[x]^2, floored
// at 0, as the graph computes it.
float InverseDeviation(float mean, float mean_square) {
  return 1.0f / std::sqrt(std::max(0.0f, mean_square - mean * mean) + Epsilon);
}

}  // namespace

Network::Network(const Weights& weights, MatrixMultiply multiply)
    : weights_(weights), multiply_(multiply), activated_(Vocabulary * Embedding) {
  for (std::size_t token = 0; token < Vocabulary; ++token)
    for (std::size_t e = 0; e < Embedding; ++e)
      activated_[token * Embedding + e] =
          Gelu(weights.Embedding[token * Embedding + e] + weights.EmbeddingBias[e]);
}

const Network* Network::Shared(std::string& failure) {
  struct Built {
    std::optional<Network> Net;
    std::string Failure;
  };
  static const Built built = [] {
    Built result;
    const Weights* weights = InstalledWeights(result.Failure);
    if (weights == nullptr) return result;
    if (weights->Labels != OutputLabels().size()) {
      result.Failure = "the content model's weights score " + std::to_string(weights->Labels) +
                       " labels, its tables name " + std::to_string(OutputLabels().size());
      return result;
    }
    MatrixMultiply multiply = OpenBlasMultiply(result.Failure);
    if (multiply == nullptr) return result;
    result.Net.emplace(*weights, multiply);
    return result;
  }();
  if (!built.Net) {
    failure = built.Failure;
    return nullptr;
  }
  return &*built.Net;
}

void Network::Evaluate(const TokenArray& tokens, std::span<float> scores) const {
  // Row-major, a token's 64 values after another's: 2,048 x 64 is 512 rows
  // of four tokens each.
  // This thread's working rows, kept from call to call.
  struct Scratch {
    std::vector<float> Rows, Convolved, Part;
  };
  static PerThread<Scratch>& perThread = *new PerThread<Scratch>;
  Scratch& scratch = perThread.Get();
  scratch.Rows.resize(Rows * Channels);
  scratch.Convolved.resize(Positions * Filters);
  scratch.Part.resize(Positions * Filters);
  std::vector<float>& rows = scratch.Rows;
  std::vector<float>& convolved = scratch.Convolved;

  for (std::size_t i = 0; i < Tokens; ++i)
    std::memcpy(&rows[i * Embedding], &activated_[std::size_t{tokens[i]} * Embedding],
                Embedding * sizeof(float));

  // The first normalisation runs down each channel, over the 512 rows; its
  // scale and shift are the row's.
  std::array<float, Channels> mean{};
  std::array<float, Channels> deviation{};
  for (std::size_t r = 0; r < Rows; ++r) {
    const float* row = &rows[r * Channels];
    for (std::size_t c = 0; c < Channels; ++c) {
      mean[c] += row[c];
      deviation[c] += row[c] * row[c];
    }
  }
  constexpr float PerRow = 1.0f / static_cast<float>(Rows);
  for (std::size_t c = 0; c < Channels; ++c) {
    mean[c] *= PerRow;
    deviation[c] = InverseDeviation(mean[c], deviation[c] * PerRow);
  }
  for (std::size_t r = 0; r < Rows; ++r) {
    float* row = &rows[r * Channels];
    const float scale = weights_.RowScale[r];
    const float shift = weights_.RowShift[r];
    for (std::size_t c = 0; c < Channels; ++c)
      row[c] = (row[c] - mean[c]) * (deviation[c] * scale) + shift;
  }

  // Position t of the convolution reads rows t to t+4: the five kernel rows
  // are five multiplies of the rows from k on by kernel row k, summed. (One
  // multiply over rows 256 floats apart but 1,280 long would do, but BLAS
  // refuses rows that overlap.)
  for (std::size_t k = 0; k < KernelRows; ++k) {
    const float* kernel = &weights_.Kernel[k * Channels * Filters];
    if (k == 0) {
      multiply_(Positions, Filters, Channels, &rows[0], Channels, kernel, Filters, &convolved[0],
                Filters);
      continue;
    }
    std::vector<float>& part = scratch.Part;
    multiply_(Positions, Filters, Channels, &rows[k * Channels], Channels, kernel, Filters,
              &part[0], Filters);
    for (std::size_t i = 0; i < part.size(); ++i) convolved[i] += part[i];
  }
  // GELU falls to its least at about -0.75 and rises on either side, so over
  // any set of values it is largest at the set's largest or smallest value:
  // the pool needs only those two, not 260,000 activations.
  std::array<float, Filters> high;
  std::array<float, Filters> low;
  std::copy_n(&convolved[0], Filters, high.begin());
  std::copy_n(&convolved[0], Filters, low.begin());
  for (std::size_t t = 1; t < Positions; ++t) {
    const float* position = &convolved[t * Filters];
    for (std::size_t f = 0; f < Filters; ++f) {
      high[f] = std::max(high[f], position[f]);
      low[f] = std::min(low[f], position[f]);
    }
  }
  std::array<float, Filters> pooled;
  float sum = 0;
  float square = 0;
  for (std::size_t f = 0; f < Filters; ++f) {
    const float bias = weights_.KernelBias[f];
    pooled[f] = std::max(Gelu(high[f] + bias), Gelu(low[f] + bias));
    sum += pooled[f];
    square += pooled[f] * pooled[f];
  }
  constexpr float PerFilter = 1.0f / static_cast<float>(Filters);
  const float filter_mean = sum * PerFilter;
  const float filter_deviation = InverseDeviation(filter_mean, square * PerFilter);
  for (std::size_t f = 0; f < Filters; ++f)
    pooled[f] = (pooled[f] - filter_mean) * (filter_deviation * weights_.FilterScale[f]) +
                weights_.FilterShift[f];

  const std::size_t labels = weights_.Labels;
  std::copy_n(weights_.DenseBias.begin(), labels, scores.begin());
  for (std::size_t f = 0; f < Filters; ++f) {
    const float* dense = &weights_.Dense[f * labels];
    for (std::size_t l = 0; l < labels; ++l) scores[l] += pooled[f] * dense[l];
  }
  const float top = *std::max_element(scores.begin(), scores.begin() + static_cast<long>(labels));
  float total = 0;
  for (std::size_t l = 0; l < labels; ++l) {
    scores[l] = std::exp(scores[l] - top);
    total += scores[l];
  }
  for (std::size_t l = 0; l < labels; ++l) scores[l] /= total;
}

}  // namespace tarvolin::model
