// The shared MIME database's compiled matcher against GIO's guess from data
// alone, over the heads of files already in memory, on one thread and on
// many; the multi-pattern pass by our own automaton against Vectorscan's; and
// what building the matcher costs.
//   sniff_bench [FILES] [ROUNDS]
// FILES lists one path a line (default: every 50th regular file of /usr).

#include <fcntl.h>
#include <gio/gio.h>
#include <hs/hs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "magic/content_sniffer.h"
#include "magic/database_magic.h"
#include "magic/mime_database.h"
#include "magic/multi_pattern_search.h"

namespace {

using Clock = std::chrono::steady_clock;
using tarvolin::magic::ContentSniffer;
using tarvolin::magic::DatabaseMagic;

constexpr std::size_t HeadLength = 4096;

std::vector<std::string> ReadHeads(const std::vector<std::string>& paths) {
  std::vector<std::string> heads;
  for (const std::string& path : paths) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    std::string head(HeadLength, '\0');
    const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    ::close(fd);
    if (got < 0) continue;
    head.resize(static_cast<std::size_t>(got));
    heads.push_back(std::move(head));
  }
  return heads;
}

std::vector<std::string> DefaultPaths() {
  std::vector<std::string> paths;
  int seen = 0;
  std::error_code error;
  for (auto entry = std::filesystem::recursive_directory_iterator(
           "/usr", std::filesystem::directory_options::skip_permission_denied, error);
       !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    if (entry->is_regular_file(error) && !entry->is_symlink(error) && ++seen % 50 == 0)
      paths.push_back(entry->path());
  }
  return paths;
}

// The fastest of Rounds runs of Work over every head, in seconds.
template <typename Work>
double Fastest(int rounds, Work work) {
  double best = 1e9;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

// Threads each sniffing every head, the fastest of Rounds: seconds a head
// per thread, so that perfect scaling keeps it flat.
template <typename Sniff>
double OnThreads(int threads, int rounds, const std::vector<std::string>& heads, Sniff sniff) {
  return Fastest(rounds,
                 [&] {
                   std::vector<std::thread> workers;
                   for (int t = 0; t < threads; ++t) {
                     workers.emplace_back([&] {
                       std::size_t sum = 0;
                       for (const std::string& head : heads) sum += sniff(head);
                       if (sum == 1) std::puts("");
                     });
                   }
                   for (std::thread& worker : workers) worker.join();
                 }) /
         static_cast<double>(heads.size()) / threads;
}

std::size_t Ours(const std::string& head) { return ContentSniffer::System().Sniff(head).size(); }

std::size_t Gio(const std::string& head) {
  gboolean uncertain = FALSE;
  gchar* type = g_content_type_guess(nullptr, reinterpret_cast<const guchar*>(head.data()),
                                     head.size(), &uncertain);
  const std::size_t length = std::strlen(type);
  g_free(type);
  return length;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> paths;
  if (argc > 1) {
    std::ifstream list(argv[1]);
    for (std::string line; std::getline(list, line);) paths.push_back(line);
  } else {
    paths = DefaultPaths();
  }
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
  const std::vector<std::string> heads = ReadHeads(paths);

  // Building: the database read and compiled, as on a scan's first file.
  double build = 1e9;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    const ContentSniffer sniffer(
        DatabaseMagic::Load(tarvolin::magic::MimeDatabase::DataDirectories()));
    build = std::min(build, std::chrono::duration<double>(Clock::now() - start).count());
    if (sniffer.MagicType("x").size() == 99) return 1;
  }
  (void)ContentSniffer::System();
  Gio("warm up");

  std::size_t agree = 0;
  for (const std::string& head : heads) {
    gboolean uncertain = FALSE;
    gchar* type = g_content_type_guess(nullptr, reinterpret_cast<const guchar*>(head.data()),
                                       head.size(), &uncertain);
    agree += ContentSniffer::System().Sniff(head) == type;
    g_free(type);
  }

  std::printf("%zu heads of up to %zu bytes, fastest of %d rounds\n", heads.size(), HeadLength,
              rounds);
  std::printf("  reading and compiling the database         %8.3f ms\n", build * 1e3);
  std::printf("  types equal to GIO's                        %zu of %zu\n", agree, heads.size());
  // A scan sniffs the head it has just read, so it is in the cache: each
  // head sniffed eight times in a row shows that cost.
  constexpr int Repeats = 8;
  const double warm = Fastest(rounds,
                              [&] {
                                std::size_t sum = 0;
                                for (const std::string& head : heads) {
                                  for (int i = 0; i < Repeats; ++i) sum += Ours(head);
                                }
                                if (sum == 1) std::puts("");
                              }) /
                      static_cast<double>(heads.size() * Repeats);
  const double gioWarm = Fastest(1,
                                 [&] {
                                   std::size_t sum = 0;
                                   for (const std::string& head : heads) {
                                     for (int i = 0; i < Repeats; ++i) sum += Gio(head);
                                   }
                                   if (sum == 1) std::puts("");
                                 }) /
                         static_cast<double>(heads.size() * Repeats);
  std::printf("  per head, µs:        ours      GIO    GIO/ours\n");
  std::printf("    head in cache    %7.3f  %7.3f  %7.1fx\n", warm * 1e6, gioWarm * 1e6,
              gioWarm / warm);
  for (const int threads : {1, 2, 4, 8, 14}) {
    const double ours = OnThreads(threads, rounds, heads, Ours) * 1e6;
    const double gio = OnThreads(threads, threads == 1 ? rounds : 1, heads, Gio) * 1e6;
    std::printf("    %2d thread%s       %7.3f  %7.3f  %7.1fx\n", threads, threads == 1 ? " " : "s",
                ours, gio, gio / ours);
  }

  // The multi-pattern pass alone: the search keys of the rules that search a
  // window of up to 512 bytes, over each head's first bytes.
  const DatabaseMagic& magic = ContentSniffer::System().Magic();
  std::vector<std::string> keys;
  std::size_t end = 0;
  for (const auto& match : magic.Matches()) {
    if (match.Priority == 0) break;
    for (std::uint32_t rule = match.FirstRule; rule < match.EndRule;
         rule += 1 + magic.Rule(rule).Descendants) {
      const auto& r = magic.Rule(rule);
      if (r.RangeLength <= 1 || r.Masked || r.ValueLength == 0 || r.Start + r.RangeLength > 512)
        continue;
      const std::string key(magic.Value(r).substr(0, 8));
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
      end = std::max<std::size_t>(end, r.Start + r.RangeLength - 1 + key.size());
    }
  }
  tarvolin::magic::MultiPatternSearch automaton;
  auto startBuild = Clock::now();
  for (const std::string& key : keys) automaton.Add(key);
  automaton.Build();
  const double automatonBuild = std::chrono::duration<double>(Clock::now() - startBuild).count();
  std::size_t hits = 0;
  const double automatonScan = Fastest(rounds, [&] {
    for (const std::string& head : heads) {
      automaton.Search(std::string_view(head).substr(0, end), [&](std::uint32_t, std::size_t) {
        ++hits;
        return true;
      });
    }
  });

  std::vector<const char*> expressions;
  std::vector<std::size_t> lengths;
  std::vector<unsigned> flags(keys.size(), 0);
  std::vector<unsigned> ids;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    expressions.push_back(keys[i].data());
    lengths.push_back(keys[i].size());
    ids.push_back(static_cast<unsigned>(i));
  }
  hs_database_t* database = nullptr;
  hs_compile_error_t* error = nullptr;
  startBuild = Clock::now();
  if (hs_compile_lit_multi(expressions.data(), flags.data(), ids.data(), lengths.data(),
                           static_cast<unsigned>(keys.size()), HS_MODE_BLOCK, nullptr, &database,
                           &error) != HS_SUCCESS) {
    std::fprintf(stderr, "Vectorscan: %s\n", error->message);
    return 1;
  }
  const double vectorscanBuild = std::chrono::duration<double>(Clock::now() - startBuild).count();
  hs_scratch_t* scratch = nullptr;
  hs_alloc_scratch(database, &scratch);
  std::size_t vectorscanHits = 0;
  const double vectorscanScan = Fastest(rounds, [&] {
    for (const std::string& head : heads) {
      hs_scan(
          database, head.data(), static_cast<unsigned>(std::min(head.size(), end)), 0, scratch,
          [](unsigned, unsigned long long, unsigned long long, unsigned, void* context) {
            ++*static_cast<std::size_t*>(context);
            return 0;
          },
          &vectorscanHits);
    }
  });
  hs_free_scratch(scratch);
  hs_free_database(database);
  std::printf("  the one pass over the first %zu bytes, %zu keys, per head:\n", end, keys.size());
  std::printf("    own automaton    %7.3f µs   built in %8.3f ms   %zu hits a round\n",
              automatonScan / static_cast<double>(heads.size()) * 1e6, automatonBuild * 1e3,
              hits / static_cast<std::size_t>(rounds));
  std::printf("    Vectorscan       %7.3f µs   built in %8.3f ms   %zu hits a round\n",
              vectorscanScan / static_cast<double>(heads.size()) * 1e6, vectorscanBuild * 1e3,
              vectorscanHits / static_cast<std::size_t>(rounds));
  return 0;
}
