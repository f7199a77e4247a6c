#include <algorithm>
#include <cmath>
#include <vector>

#include "model/network.h"

namespace tarvolin::model {

namespace {

// Layer normalisation of Count values Stride apart, in single precision as
// the graph states it: the variance as E[x^2] - E[x]^2 floored at 0, sums
// in order.
void Normalise(float* values, std::size_t count, std::size_t stride, std::span<const float> scale,
               std::span<const float> shift) {
  float sum = 0;
  float square = 0;
  for (std::size_t i = 0; i < count; ++i) {
    sum += values[i * stride];
    square += values[i * stride] * values[i * stride];
  }
  const float per_value = 1.0f / static_cast<float>(count);
  const float mean = sum * per_value;
  const float variance = std::max(0.0f, square * per_value - mean * mean);
  const float inverse = 1.0f / std::sqrt(variance + 1e-6f);
  for (std::size_t i = 0; i < count; ++i)
    values[i * stride] = (values[i * stride] - mean) * (inverse * scale[i]) + shift[i];
}

}  // namespace

void EvaluatePlainly(const Weights& weights, const TokenArray& tokens, std::span<float> scores) {
  // The embedding: a one-hot row of 257 times the table, plus the bias.
  std::vector<float> rows(Rows * Channels);
  for (std::size_t i = 0; i < Tokens; ++i)
    for (std::size_t e = 0; e < Embedding; ++e) {
      float value = 0;
      for (std::size_t v = 0; v < Vocabulary; ++v)
        value += (v == tokens[i] ? 1.0f : 0.0f) * weights.Embedding[v * Embedding + e];
      rows[i * Embedding + e] = Gelu(value + weights.EmbeddingBias[e]);
    }

  // Normalised down each channel, with the rows' scale and shift.
  for (std::size_t c = 0; c < Channels; ++c)
    Normalise(&rows[c], Rows, Channels, weights.RowScale, weights.RowShift);

  // The convolution over rows t..t+4, its activation and the largest over t.
  std::vector<float> pooled(Filters, -INFINITY);
  std::vector<float> sums(Filters);
  for (std::size_t t = 0; t < Positions; ++t) {
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (std::size_t k = 0; k < KernelRows; ++k)
      for (std::size_t c = 0; c < Channels; ++c) {
        const float value = rows[(t + k) * Channels + c];
        const float* kernel = &weights.Kernel[(k * Channels + c) * Filters];
        for (std::size_t f = 0; f < Filters; ++f) sums[f] += value * kernel[f];
      }
    for (std::size_t f = 0; f < Filters; ++f)
      pooled[f] = std::max(pooled[f], Gelu(sums[f] + weights.KernelBias[f]));
  }

  Normalise(pooled.data(), Filters, 1, weights.FilterScale, weights.FilterShift);

  const std::size_t labels = weights.Labels;
  std::vector<float> logits(labels);
  for (std::size_t l = 0; l < labels; ++l) {
    float logit = 0;
    for (std::size_t f = 0; f < Filters; ++f) logit += pooled[f] * weights.Dense[f * labels + l];
    logits[l] = logit + weights.DenseBias[l];
  }
  const float top = *std::max_element(logits.begin(), logits.end());
  float total = 0;
  for (float& logit : logits) total += (logit = std::exp(logit - top));
  for (std::size_t l = 0; l < labels; ++l) scores[l] = logits[l] / total;
}

}  // namespace tarvolin::model
