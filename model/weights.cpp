#include "model/weights.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace tarvolin::model {

namespace {

static_assert(std::endian::native == std::endian::little, "the weights file is little-endian");

constexpr std::string_view Mark{"TVMODEL\0", 8};
constexpr std::uint32_t LayoutVersion = 1;
constexpr std::size_t HeaderBytes = 64;
constexpr std::string_view FileName = "content-model.weights";

std::uint32_t Word(std::string_view image, std::size_t index) {
  std::uint32_t word = 0;
  std::memcpy(&word, image.data() + Mark.size() + 4 * index, sizeof word);
  return word;
}

}  // namespace

Weights ParseWeights(std::string_view image, std::string& failure) {
  Weights weights;
  if (image.size() < HeaderBytes || image.substr(0, Mark.size()) != Mark) {
    failure = "not a weights file of the content model";
    return weights;
  }
  if (Word(image, 0) != LayoutVersion) {
    failure = "a weights file of another layout (version " + std::to_string(Word(image, 0)) + ")";
    return weights;
  }
  constexpr std::array<std::size_t, 7> Shape = {Vocabulary, Embedding,  Tokens, Rows,
                                                Channels,   KernelRows, Filters};
  for (std::size_t i = 0; i < Shape.size(); ++i) {
    if (Word(image, 1 + i) != Shape[i]) {
      failure = "a weights file of a network of another shape";
      return weights;
    }
  }
  const std::size_t labels = Word(image, 8);
  const std::array<std::size_t, 10> counts = {Vocabulary * Embedding, Embedding, Rows,    Rows,
                                              KernelDepth * Filters,  Filters,   Filters, Filters,
                                              Filters * labels,       labels};
  std::size_t floats = 0;
  for (std::size_t count : counts) floats += count;
  if (labels == 0 || image.size() != HeaderBytes + floats * sizeof(float)) {
    failure = "a weights file cut short or too long";
    return weights;
  }
  // The header keeps the floats 64-byte aligned from a mapping's start.
  const auto* next = reinterpret_cast<const float*>(image.data() + HeaderBytes);
  std::array<std::span<const float>*, 10> fields = {
      &weights.Embedding, &weights.EmbeddingBias, &weights.RowScale,    &weights.RowShift,
      &weights.Kernel,    &weights.KernelBias,    &weights.FilterScale, &weights.FilterShift,
      &weights.Dense,     &weights.DenseBias};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    *fields[i] = {next, counts[i]};
    next += counts[i];
  }
  weights.Labels = labels;
  return weights;
}

namespace {

// Where this code was loaded from: the program, or the shared object (the
// Python module) it is linked into.
std::filesystem::path CodeFolder() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&InstalledWeights), &info) == 0 ||
      info.dli_fname == nullptr)
    return {};
  std::error_code error;
  std::filesystem::path path = std::filesystem::canonical("/proc/self/exe", error);
  // dladdr names the program by the name it was started as; the link in
  // /proc names it truly, so a program started through $PATH is found too.
  if (std::strchr(info.dli_fname, '/') != nullptr) {
    std::filesystem::path named = std::filesystem::canonical(info.dli_fname, error);
    if (!error) path = named;
  }
  return path.parent_path();
}

struct Mapped {
  Weights Parsed;
  std::string Failure;
};

// Maps File; a failure names the file.
bool MapFile(const std::filesystem::path& file, Mapped& mapped) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    mapped.Failure = file.string() + ": " + std::strerror(errno);
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) {
    mapped.Failure = file.string() + ": not a weights file";
    ::close(fd);
    return false;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (address == MAP_FAILED) {
    mapped.Failure = file.string() + ": " + std::strerror(errno);
    return false;
  }
  std::string failure;
  mapped.Parsed = ParseWeights({static_cast<const char*>(address), size}, failure);
  if (mapped.Parsed.Labels == 0) {
    ::munmap(address, size);
    mapped.Failure = file.string() + ": " + failure;
    return false;
  }
  return true;
}

Mapped Load() {
  Mapped mapped;
  std::vector<std::filesystem::path> places;
  // The folders above: bin/ under a prefix for the programs, a few more
  // for the Python module under lib/python3/dist-packages/.
  const std::filesystem::path own = CodeFolder();
  std::filesystem::path folder = own;
  for (int up = 0; up < 5 && !folder.empty() && folder != folder.parent_path(); ++up) {
    folder = folder.parent_path();
    places.push_back(folder / "share" / "tarvolin" / FileName);
  }
  // Beside the Python module, as a wheel installs it.
  if (!own.empty()) places.push_back(own / FileName);
  places.push_back(std::filesystem::path(TARVOLIN_MODEL_DATA_DIR) / FileName);
  std::string tried;
  for (const auto& place : places) {
    std::error_code error;
    if (!std::filesystem::exists(place, error)) {
      tried += (tried.empty() ? "" : ", ") + place.string();
      continue;
    }
    if (MapFile(place, mapped)) mapped.Failure.clear();
    return mapped;
  }
  mapped.Failure = "the content model's weights are not installed (looked for " + tried + ")";
  return mapped;
}

}  // namespace

const Weights* InstalledWeights(std::string& failure) {
  static const Mapped mapped = Load();
  if (!mapped.Failure.empty()) {
    failure = mapped.Failure;
    return nullptr;
  }
  return &mapped.Parsed;
}

}  // namespace tarvolin::model
