// The content model's cost: one evaluation against one single-threaded
// OpenBLAS sgemm of the convolution's shape (508 x 1,280 by 1,280 x 512),
// on the same core in the same run; the forward pass on OpenBLAS against
// the same pass on Eigen (the two numeric libraries it could run on); and
// evaluations on many threads at once against one.
//   model_bench [ROUNDS]

#include <Eigen/Core>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "model/content_model.h"
#include "model/network.h"

namespace {

using Clock = std::chrono::steady_clock;
using tarvolin::model::MatrixMultiply;
using tarvolin::model::Network;
using tarvolin::model::TokenArray;

// Eigen's product over the same row-major views, rows LDA apart.
void EigenMultiply(std::size_t m, std::size_t n, std::size_t k, const float* a, std::size_t lda,
                   const float* b, std::size_t ldb, float* c, std::size_t ldc) {
  using Matrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
  using Stride = Eigen::OuterStride<>;
  const auto rows = static_cast<Eigen::Index>(m);
  const auto columns = static_cast<Eigen::Index>(n);
  const auto depth = static_cast<Eigen::Index>(k);
  Eigen::Map<const Matrix, 0, Stride> left(a, rows, depth, Stride(static_cast<Eigen::Index>(lda)));
  Eigen::Map<const Matrix, 0, Stride> right(b, depth, columns,
                                            Stride(static_cast<Eigen::Index>(ldb)));
  Eigen::Map<Matrix, 0, Stride> out(c, rows, columns, Stride(static_cast<Eigen::Index>(ldc)));
  out.noalias() = left * right;
}

}  // namespace

void EigenAvx2Multiply(std::size_t m, std::size_t n, std::size_t k, const float* a, std::size_t lda,
                       const float* b, std::size_t ldb, float* c, std::size_t ldc);

namespace {

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

template <typename Work>
double Time(int repeats, Work&& work) {
  const auto start = Clock::now();
  for (int i = 0; i < repeats; ++i) work();
  return Seconds(Clock::now() - start) / repeats;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::vector<TokenArray> SomeInputs(std::size_t count) {
  std::mt19937 random(7);
  std::vector<TokenArray> inputs(count);
  for (TokenArray& tokens : inputs)
    for (auto& token : tokens) token = static_cast<std::uint16_t>(random() % 257);
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  std::string failure;
  const Network* shared = Network::Shared(failure);
  const tarvolin::model::Weights* weights = tarvolin::model::InstalledWeights(failure);
  const MatrixMultiply openblas = tarvolin::model::OpenBlasMultiply(failure);
  if (shared == nullptr || weights == nullptr || openblas == nullptr) {
    std::fprintf(stderr, "model_bench: %s\n", failure.c_str());
    return 1;
  }
  const Network eigen(*weights, &EigenMultiply);
  const Network eigen_avx2(*weights, &EigenAvx2Multiply);
  const std::vector<TokenArray> inputs = SomeInputs(8);
  std::vector<float> scores(shared->Labels());

  constexpr std::size_t M = 508, N = 512, K = 1280;
  std::vector<float> a(M * K), b(K * N), c(M * N);
  std::mt19937 random(11);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  for (float& x : a) x = uniform(random);
  for (float& x : b) x = uniform(random);

  std::size_t next = 0;
  const auto evaluate = [&](const Network& network) {
    network.Evaluate(inputs[next++ % inputs.size()], scores);
  };
  constexpr int Repeats = 10;
  std::vector<double> sgemm, eigen_gemm, model, model_eigen, avx2_gemm, model_avx2;
  for (int round = 0; round < rounds; ++round) {
    sgemm.push_back(Time(Repeats, [&] { openblas(M, N, K, &a[0], K, &b[0], N, &c[0], N); }));
    model.push_back(Time(Repeats, [&] { evaluate(*shared); }));
    eigen_gemm.push_back(
        Time(Repeats, [&] { EigenMultiply(M, N, K, &a[0], K, &b[0], N, &c[0], N); }));
    model_eigen.push_back(Time(Repeats, [&] { evaluate(eigen); }));
    avx2_gemm.push_back(
        Time(Repeats, [&] { EigenAvx2Multiply(M, N, K, &a[0], K, &b[0], N, &c[0], N); }));
    model_avx2.push_back(Time(Repeats, [&] { evaluate(eigen_avx2); }));
  }
  const double plain =
      Time(2, [&] { tarvolin::model::EvaluatePlainly(*weights, inputs[0], scores); });

  // Evaluations on every core at once, each thread its own inputs.
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  constexpr int PerThread = 40;
  const auto many_start = Clock::now();
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      std::vector<float> own(shared->Labels());
      for (int i = 0; i < PerThread; ++i)
        shared->Evaluate(inputs[(t + static_cast<std::size_t>(i)) % inputs.size()], own);
    });
  for (std::thread& thread : pool) thread.join();
  const double many =
      Seconds(Clock::now() - many_start) / (PerThread * static_cast<double>(threads));

  const double base = Median(sgemm);
  std::printf("content model, %d rounds of %d, medians (ms):\n", rounds, Repeats);
  std::printf("  OpenBLAS sgemm 508x1280 by 1280x512, one thread  %8.3f   1.000x\n", base * 1e3);
  std::printf(
      "  one evaluation, OpenBLAS                          %8.3f   %.3fx  (target <= 1.5x)\n",
      Median(model) * 1e3, Median(model) / base);
  std::printf("  Eigen product 508x1280 by 1280x512                %8.3f   %.3fx\n",
              Median(eigen_gemm) * 1e3, Median(eigen_gemm) / base);
  std::printf("  one evaluation, Eigen                             %8.3f   %.3fx\n",
              Median(model_eigen) * 1e3, Median(model_eigen) / base);
  std::printf("  Eigen product, built for AVX2 and FMA               %8.3f   %.3fx\n",
              Median(avx2_gemm) * 1e3, Median(avx2_gemm) / base);
  std::printf("  one evaluation, Eigen built for AVX2 and FMA         %8.3f   %.3fx\n",
              Median(model_avx2) * 1e3, Median(model_avx2) / base);
  std::printf("  one evaluation, plain loops                       %8.3f   %.3fx\n", plain * 1e3,
              plain / base);
  std::printf("  %u threads at once, time per evaluation          %8.3f   %.3f of one thread's\n",
              threads, many * 1e3, many / Median(model));
  return 0;
}
