// A scan refused memory: on a thread listing directories ahead of the walk,
// on a worker, and while a record is being written. This program replaces the
// global operator new with one that can be made to fail, so that the failure
// lands where each test wants it however much memory the machine has.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "scan/diagnostics.h"
#include "scan/output.h"
#include "scan/path_source.h"
#include "scan/scan.h"
#include "tests/support/scratch_directory.h"

namespace {

enum class Refusal { None, OtherThreads, FirstLarge };

std::atomic<Refusal> refusal{Refusal::None};
std::atomic<std::thread::id> armedOn{};
std::atomic<std::size_t> largeFrom{0};
std::atomic<std::size_t> largeBelow{0};
// With OtherThreads: whether another thread has been refused yet, and how
// often the armed one has waited for that.
std::atomic<bool> refusedElsewhere{false};
std::atomic<int> waits{0};
constexpr int MostWaits = 5000;

bool Refused(std::size_t size) {
  switch (refusal.load(std::memory_order_relaxed)) {
    case Refusal::None:
      return false;
    case Refusal::OtherThreads:
      if (std::this_thread::get_id() != armedOn.load(std::memory_order_relaxed)) {
        refusedElsewhere.store(true);
        return true;
      }
      // The armed thread lets the others come first, so that they meet the
      // refusal however the threads are scheduled.
      if (!refusedElsewhere.load() && waits.fetch_add(1) < MostWaits)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return false;
    case Refusal::FirstLarge: {
      if (size < largeFrom.load(std::memory_order_relaxed) ||
          size >= largeBelow.load(std::memory_order_relaxed))
        return false;
      Refusal armed = Refusal::FirstLarge;
      return refusal.compare_exchange_strong(armed, Refusal::None);
    }
  }
  return false;
}

}  // namespace

// The blocks come from malloc and go back to free; GCC, which sees both
// sides, takes that pairing for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  if (Refused(size)) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return ::operator new(size, std::nothrow);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { ::operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { ::operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { ::operator delete(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { ::operator delete(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { ::operator delete(block); }

namespace tarvolin::scan {
namespace {

using tarvolin::testing::ScratchDirectory;

// Memory is refused as How says while it lives: with OtherThreads, to every
// thread but this one; with FirstLarge, once, for the first block of at
// least LargeFrom bytes and less than LargeBelow.
class RefusedMemory {
 public:
  RefusedMemory(Refusal how, std::size_t largeFromBytes, std::size_t largeBelowBytes) {
    armedOn.store(std::this_thread::get_id());
    largeFrom.store(largeFromBytes);
    largeBelow.store(largeBelowBytes);
    refusedElsewhere.store(false);
    waits.store(0);
    refusal.store(how);
  }
  ~RefusedMemory() { refusal.store(Refusal::None); }
  RefusedMemory(const RefusedMemory&) = delete;
  RefusedMemory& operator=(const RefusedMemory&) = delete;
  // Whether the one refusal of FirstLarge has happened.
  static bool Spent() { return refusal.load() == Refusal::None; }
};

struct Scanned {
  std::string Out;
  std::vector<std::string> Told;
  bool OutOfMemory = false;  // the scan ended in std::bad_alloc
};

Scanned ScanJson(PathSource::Settings paths, unsigned jobs, bool members, Refusal how,
                 std::size_t largeFrom = 0, std::size_t largeBelow = 0) {
  Scanned scanned;
  Diagnostics diagnostics;
  diagnostics.Tell = [&](const std::string& message) { scanned.Told.push_back(message); };
  PathSource source(std::move(paths), diagnostics);
  ScanSettings settings;
  settings.Form = OutputForm::Json;
  settings.Jobs = jobs;
  settings.Containers.Members = members;
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = ::open_memstream(&buffer, &size);
  {
    Output output(out);
    try {
      const RefusedMemory refused(how, largeFrom, largeBelow);
      Scan(source, settings, diagnostics, output);
    } catch (const std::bad_alloc&) {
      scanned.OutOfMemory = true;
    }
  }
  std::fclose(out);
  scanned.Out.assign(buffer, size);
  std::free(buffer);
  return scanned;
}

// Every line of Out is one whole JSON object: none cut short, none glued to
// the one before.
void ExpectWholeRecords(const std::string& out) {
  ASSERT_TRUE(out.empty() || out.back() == '\n');
  for (std::size_t start = 0; start < out.size();) {
    const std::size_t end = out.find('\n', start);
    const std::string_view line = std::string_view(out).substr(start, end - start);
    EXPECT_TRUE(line.starts_with("{\"path\": ") && line.ends_with('}') &&
                line.find("{\"path\": ", 1) == std::string_view::npos)
        << line;
    start = end + 1;
  }
}

std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size()))
    ++found;
  return found;
}

TEST(AllocationFailure, AListingThreadRefusedMemoryTellsTheDirectoryAndTheWalkGoesOn) {
  const ScratchDirectory scratch;
  constexpr int Directories = 60;
  for (int k = 0; k < Directories; ++k) {
    const std::string name = "d" + std::to_string(100 + k);
    scratch.MakeDirectory(name);
    scratch.Write(name + "/f", "text\n");
  }
  PathSource::Settings paths;
  paths.Arguments = {scratch.Path()};
  paths.Recursive = true;
  paths.ListingThreads = 2;
  // Only the walk's own thread gets memory: every directory a listing
  // thread takes up fails, and the walk lists the others itself.
  const Scanned scanned = ScanJson(paths, 1, false, Refusal::OtherThreads);
  EXPECT_FALSE(scanned.OutOfMemory);
  std::size_t refused = 0;
  for (const std::string& told : scanned.Told) {
    EXPECT_TRUE(told.starts_with("cannot read directory " + scratch.Path() + "/d") &&
                told.ends_with(": Out of memory"))
        << told;
    ++refused;
  }
  EXPECT_GT(refused, 0u) << "no listing thread took up a directory";
  // Each directory is either told or scanned.
  EXPECT_EQ(Count(scanned.Out, "/f\", "), Directories - refused);
  ExpectWholeRecords(scanned.Out);
}

TEST(AllocationFailure, AWorkerRefusedMemoryEndsTheScanWithWholeRecords) {
  const ScratchDirectory scratch;
  PathSource::Settings paths;
  for (int k = 0; k < 40; ++k)
    paths.Arguments.push_back(scratch.Write("f" + std::to_string(k), "text\n"));
  const Scanned scanned = ScanJson(paths, 4, false, Refusal::OtherThreads);
  EXPECT_TRUE(scanned.OutOfMemory);
  ExpectWholeRecords(scanned.Out);
}

// A ustar archive of Count small files named m0000, m0001, ...
std::string TarOf(int count) {
  std::string tar;
  for (int k = 0; k < count; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "m%04d", k);
    const std::string content = "member " + std::to_string(k) + "\n";
    std::string header(512, '\0');
    header.replace(0, std::string_view(name).size(), name);
    std::snprintf(header.data() + 100, 8, "%07o", 0644);
    std::snprintf(header.data() + 108, 8, "%07o", 0);
    std::snprintf(header.data() + 116, 8, "%07o", 0);
    std::snprintf(header.data() + 124, 12, "%011o", static_cast<unsigned>(content.size()));
    std::snprintf(header.data() + 136, 12, "%011o", 0);
    header[156] = '0';
    header.replace(257, 8,
                   std::string_view("ustar\0"
                                    "00",
                                    8));
    header.replace(148, 8, 8, ' ');
    unsigned sum = 0;
    for (const char c : header) sum += static_cast<unsigned char>(c);
    std::snprintf(header.data() + 148, 8, "%06o", sum);
    tar += header;
    tar += content;
    tar.append(512 - content.size(), '\0');
  }
  tar.append(1024, '\0');
  return tar;
}

// The members' records are held while their archive is read, in one string
// that grows as they come; the allocation that grows it to hold the last of
// them (no block read or made for a member is of that size) is refused once,
// in the middle of a record. That record is left out whole,
// and the listing ends there, told in the archive's record.
TEST(AllocationFailure, AMemberRecordRefusedMemoryIsLeftOutWhole) {
  const ScratchDirectory scratch;
  constexpr int Members = 200;
  PathSource::Settings paths;
  paths.Arguments = {scratch.Write("many.tar", TarOf(Members)), scratch.Write("after", "text\n")};
  const Scanned whole = ScanJson(paths, 1, true, Refusal::None);
  ASSERT_EQ(Count(whole.Out, "\"member\": \"m"), Members);
  const Scanned scanned =
      ScanJson(paths, 1, true, Refusal::FirstLarge, whole.Out.size() / 2, whole.Out.size() * 2);
  ASSERT_TRUE(RefusedMemory::Spent());
  EXPECT_FALSE(scanned.OutOfMemory);
  ExpectWholeRecords(scanned.Out);
  const std::size_t listed = Count(scanned.Out, "\"member\": \"m");
  EXPECT_GT(listed, 0u);
  EXPECT_LT(listed, static_cast<std::size_t>(Members));
  EXPECT_NE(scanned.Out.find("Cannot allocate memory"), std::string::npos);
  EXPECT_NE(scanned.Out.find("/after\", "), std::string::npos);
}

}  // namespace
}  // namespace tarvolin::scan
