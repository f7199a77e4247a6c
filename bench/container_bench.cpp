// The container readers against the libraries that read the same
// directories: libarchive for a ZIP's central directory, libgsf for a
// compound file's. Each lists the names of one file held in memory, made by
// tests/containers/make_fixtures.sh. The figures are in bench/BASELINE.md.

#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <gsf/gsf.h>

#include <fstream>
#include <sstream>
#include <string>

#include "container/compound_directory.h"
#include "container/identify_container.h"
#include "container/zip_directory.h"

namespace {

using namespace tarvolin::container;

std::string Fixture(const char* name) {
  std::ifstream in(std::string(TARVOLIN_SOURCE_DIR) + "/tests/containers/" + name,
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void ZipOwnDirectory(benchmark::State& state, const char* name) {
  const std::string bytes = Fixture(name);
  ZipDirectory directory;
  for (auto _ : state) {
    MemorySource source(bytes);
    directory.Read(source);
    benchmark::DoNotOptimize(directory.Entries().size());
  }
}

void ZipOwnVerdict(benchmark::State& state, const char* name) {
  const std::string bytes = Fixture(name);
  ContainerReader reader;
  for (auto _ : state) {
    MemorySource source(bytes);
    benchmark::DoNotOptimize(reader.Identify(source).Mime.size());
  }
}

void ZipLibarchive(benchmark::State& state, const char* name) {
  const std::string bytes = Fixture(name);
  for (auto _ : state) {
    archive* reader = archive_read_new();
    archive_read_support_format_zip_seekable(reader);
    std::size_t count = 0;
    if (archive_read_open_memory(reader, bytes.data(), bytes.size()) == ARCHIVE_OK) {
      archive_entry* entry = nullptr;
      while (archive_read_next_header(reader, &entry) == ARCHIVE_OK)
        count += archive_entry_pathname(entry) != nullptr;
    }
    archive_read_free(reader);
    benchmark::DoNotOptimize(count);
  }
}

void CompoundOwn(benchmark::State& state, const char* name) {
  const std::string bytes = Fixture(name);
  CompoundDirectory directory;
  for (auto _ : state) {
    MemorySource source(bytes);
    directory.Read(source);
    benchmark::DoNotOptimize(directory.Names().size());
  }
}

void CompoundLibgsf(benchmark::State& state, const char* name) {
  const std::string bytes = Fixture(name);
  for (auto _ : state) {
    GsfInput* input = gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()),
                                           static_cast<gsf_off_t>(bytes.size()), FALSE);
    GsfInfile* file = gsf_infile_msole_new(input, nullptr);
    std::size_t count = 0;
    if (file) {
      const int children = gsf_infile_num_children(file);
      for (int i = 0; i < children; ++i) count += gsf_infile_name_by_index(file, i) != nullptr;
      g_object_unref(file);
    }
    g_object_unref(input);
    benchmark::DoNotOptimize(count);
  }
}

BENCHMARK_CAPTURE(ZipOwnDirectory, docx, "note.docx");
BENCHMARK_CAPTURE(ZipLibarchive, docx, "note.docx");
BENCHMARK_CAPTURE(ZipOwnVerdict, docx, "note.docx");
BENCHMARK_CAPTURE(ZipOwnDirectory, pptx, "slides.pptx");
BENCHMARK_CAPTURE(ZipLibarchive, pptx, "slides.pptx");
BENCHMARK_CAPTURE(ZipOwnVerdict, pptx, "slides.pptx");
BENCHMARK_CAPTURE(ZipOwnVerdict, odt, "note.odt");
BENCHMARK_CAPTURE(CompoundOwn, doc, "note.doc");
BENCHMARK_CAPTURE(CompoundLibgsf, doc, "note.doc");
BENCHMARK_CAPTURE(CompoundOwn, msi, "setup.msi");
BENCHMARK_CAPTURE(CompoundLibgsf, msi, "setup.msi");

}  // namespace

BENCHMARK_MAIN();
