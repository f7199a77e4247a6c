// Eigen's product compiled for AVX2 and FMA, to weigh Eigen at its best
// against OpenBLAS, which picks its kernels for the processor at run time
// (a Debian build of the project targets plain x86-64).
#include <Eigen/Core>
#include <cstddef>

__attribute__((visibility("default"))) void EigenAvx2Multiply(std::size_t m, std::size_t n,
                                                              std::size_t k, const float* a,
                                                              std::size_t lda, const float* b,
                                                              std::size_t ldb, float* c,
                                                              std::size_t ldc) {
  using Matrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
  using Stride = Eigen::OuterStride<>;
  Eigen::Map<const Matrix, 0, Stride> left(a, static_cast<Eigen::Index>(m),
                                           static_cast<Eigen::Index>(k),
                                           Stride(static_cast<Eigen::Index>(lda)));
  Eigen::Map<const Matrix, 0, Stride> right(b, static_cast<Eigen::Index>(k),
                                            static_cast<Eigen::Index>(n),
                                            Stride(static_cast<Eigen::Index>(ldb)));
  Eigen::Map<Matrix, 0, Stride> out(c, static_cast<Eigen::Index>(m), static_cast<Eigen::Index>(n),
                                    Stride(static_cast<Eigen::Index>(ldc)));
  out.noalias() = left * right;
}
