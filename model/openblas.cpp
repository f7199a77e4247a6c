#include <string>

#include "common/shared_library.h"
#include "model/network.h"

namespace tarvolin::model {

namespace {

// The two entry points of OpenBLAS's C interface used here, declared as its
// cblas.h declares them (its enums are ints; Debian's libopenblas0 has
// 32-bit indices).
using Sgemm = void (*)(int order, int transpose_a, int transpose_b, int m, int n, int k,
                       float alpha, const float* a, int lda, const float* b, int ldb, float beta,
                       float* c, int ldc);
using SetThreads = void (*)(int threads);
constexpr int RowMajor = 101;
constexpr int NoTranspose = 111;

struct Loaded {
  Sgemm Multiply = nullptr;
  std::string Failure;
};

Loaded Load() {
  SharedLibrary library("OpenBLAS", "libopenblas.so.0");
  Loaded loaded;
  SetThreads set_threads = nullptr;
  library.Find("cblas_sgemm", loaded.Multiply);
  library.Find("openblas_set_num_threads", set_threads);
  loaded.Failure = library.Failure();
  // Each worker evaluates its own file: threads of OpenBLAS's own under
  // every one would only fight for the same cores.
  if (loaded.Failure.empty()) set_threads(1);
  return loaded;
}

const Loaded& Library() {
  static const Loaded loaded = Load();
  return loaded;
}

void Multiply(std::size_t m, std::size_t n, std::size_t k, const float* a, std::size_t lda,
              const float* b, std::size_t ldb, float* c, std::size_t ldc) {
  Library().Multiply(RowMajor, NoTranspose, NoTranspose, static_cast<int>(m), static_cast<int>(n),
                     static_cast<int>(k), 1.0f, a, static_cast<int>(lda), b, static_cast<int>(ldb),
                     0.0f, c, static_cast<int>(ldc));
}

}  // namespace

MatrixMultiply OpenBlasMultiply(std::string& failure) {
  if (!Library().Failure.empty()) {
    failure = Library().Failure;
    return nullptr;
  }
  return &Multiply;
}

}  // namespace tarvolin::model
