#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tarvolin::model {

// The network's shape: each of the 2,048 tokens (a byte, or padding) is
// embedded in 64 values; four tokens' embeddings in a row make one of 512
// rows of 256 channels; a convolution five rows tall gives 508 positions of
// 512 filters, pooled to their largest; a dense layer scores the labels.
inline constexpr std::size_t Vocabulary = 257;
inline constexpr std::size_t Embedding = 64;
inline constexpr std::size_t Tokens = 2048;
inline constexpr std::size_t Rows = 512;
inline constexpr std::size_t Channels = 256;
inline constexpr std::size_t KernelRows = 5;
inline constexpr std::size_t Filters = 512;
inline constexpr std::size_t Positions = Rows - KernelRows + 1;
inline constexpr std::size_t KernelDepth = KernelRows * Channels;
static_assert(Tokens * Embedding == Rows * Channels);

// The network's parameters, views into a weights file. The file is a
// 64-byte header ("TVMODEL\0", then little-endian 32-bit words: the layout's
// version 1, the seven sizes above from Vocabulary to Filters with Tokens
// third, and the number of labels), then little-endian floats in the order
// of the fields below. Each is row-major.
struct Weights {
  std::size_t Labels = 0;
  std::span<const float> Embedding;      // Vocabulary x Embedding
  std::span<const float> EmbeddingBias;  // Embedding
  std::span<const float> RowScale;       // Rows: the first normalisation, per row
  std::span<const float> RowShift;       // Rows
  std::span<const float> Kernel;         // KernelDepth x Filters, row k*Channels+c
  std::span<const float> KernelBias;     // Filters
  std::span<const float> FilterScale;    // Filters: the second normalisation
  std::span<const float> FilterShift;    // Filters
  std::span<const float> Dense;          // Filters x Labels
  std::span<const float> DenseBias;      // Labels
};

// The weights in Image, which must outlive them; on a malformed image,
// Failure says what is wrong and Labels is 0.
Weights ParseWeights(std::string_view image, std::string& failure);

// The installed weights file, mapped read-only on the first call and shared
// by every thread after it. Looked for, in order:
//   - share/tarvolin/content-model.weights in each of the few folders above
//     the binary (or shared object) that holds this code, nearest first:
//     the prefix of a program in bin/ or of the Python module in
//     lib/python3/dist-packages/, wherever the installation was put, and the
//     build tree, which lays the file out the same way;
//   - the folder of the shared object itself (a Python wheel's);
//   - the data folder the build was configured to install into.
// Null when no usable file is found; Failure then says why.
const Weights* InstalledWeights(std::string& failure);

}  // namespace tarvolin::model
