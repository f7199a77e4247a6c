#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/weights.h"

namespace tarvolin::model {

// The network's input: each token a byte's value, or the padding token.
using TokenArray = std::array<std::uint16_t, Tokens>;

// C = A B for row-major single-precision matrices, A M x K with rows LDA
// apart, B K x N with rows LDB apart, C M x N with rows LDC apart.
using MatrixMultiply = void (*)(std::size_t m, std::size_t n, std::size_t k, const float* a,
                                std::size_t lda, const float* b, std::size_t ldb, float* c,
                                std::size_t ldc);

// OpenBLAS's sgemm, from the library opened on the first call and kept to
// one thread (the callers are the workers); null when it cannot be opened,
// and Failure says why.
MatrixMultiply OpenBlasMultiply(std::string& failure);

// The network evaluated fast: the embedding and its activation are one
// table lookup a token, the convolution one matrix multiply over the rows
// as they lie in memory, and the pool takes the activation of only the
// largest and smallest value of each filter. Read-only once built, so all
// threads share one; each thread keeps its own scratch memory.
class Network {
 public:
  Network(const Weights& weights, MatrixMultiply multiply);

  // The network on the weights installed and OpenBLAS, built on the first
  // call; null when either cannot be loaded, and Failure says why.
  static const Network* Shared(std::string& failure);

  std::size_t Labels() const { return weights_.Labels; }

  // The labels' scores (they sum to 1), into Scores of Labels() values.
  void Evaluate(const TokenArray& tokens, std::span<float> scores) const;

 private:
  const Weights& weights_;
  MatrixMultiply multiply_;
  // The embedding with its bias and activation, a row per token value.
  std::vector<float> activated_;
};

// The same network computed operation by operation as the graph states it,
// in plain loops: the oracle the fast evaluator is checked against.
void EvaluatePlainly(const Weights& weights, const TokenArray& tokens, std::span<float> scores);

// The activation both evaluators use: GELU in its tanh form, in single
// precision as the graph has it, but with tanh rounded correctly (through
// double): the first normalisation divides by deviations as small as a few
// units in the last place of its sums, so a tanh that is off by one in the
// last place (as the C library's single-precision one often is) moves the
// scores by 1e-4 and more.
inline float Gelu(float x) {
  const float inner = 0.7978846f * (x + 0.044715f * x * x * x);
  return 0.5f * x * (1.0f + static_cast<float>(std::tanh(static_cast<double>(inner))));
}

}  // namespace tarvolin::model
