#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvolin::scan {

// A path's hash for sharding: 64-bit FNV-1a over the path's bytes exactly as
// they are listed. It is written down rather than taken from the standard
// library, whose hash may differ from one build or machine to the next:
// every shard of a scan must put each path in the same place.
std::uint64_t PathHash(std::string_view path);

// Shard Number of Count (--shard I/N, I from 1 to N): the paths whose hash,
// modulo Count, is Number - 1. The shards of one list of paths are disjoint
// and together hold all of it.
struct Shard {
  std::uint64_t Number = 1;
  std::uint64_t Count = 1;

  bool Holds(std::string_view path) const { return PathHash(path) % Count == Number - 1; }
};

// How deep beneath a given directory a walk's directories are shared out
// whole: each one this deep is walked only by the shard that holds its path,
// and every file beneath it is that shard's. The directories above are
// walked by every shard, and the files up to this depth are shared out one
// by one, so that a flat or a shallow tree is split too.
constexpr std::size_t SubtreeDepth = 2;

// "I/N" in decimal digits, with 1 <= I <= N; nothing for anything else.
std::optional<Shard> ParseShard(std::string_view text);

}  // namespace tarvolin::scan
