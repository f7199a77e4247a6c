#include "scan/shard.h"

#include <cstddef>

#include <gtest/gtest.h>

#include "scan/directory_listing.h"

#include <optional>
#include <string>
#include <vector>

namespace tarvolin::scan {
namespace {

// The hash is documented, so shards made by different machines and versions
// agree: these are FNV-1a's own published 64-bit values.
TEST(PathHash, IsFnv1aOf64Bits) {
  struct Case {
    const char* Text;
    std::uint64_t Hash;
  };
  const Case cases[] = {
      {"", 0xcbf29ce484222325},
      {"a", 0xaf63dc4c8601ec8c},
      {"foobar", 0x85944171f73967e8},
  };
  for (const Case& c : cases) EXPECT_EQ(PathHash(c.Text), c.Hash) << '"' << c.Text << '"';
  // Every byte counts, a byte above 7F included, not only up to a NUL.
  EXPECT_NE(PathHash(std::string("a\0b", 3)), PathHash(std::string("a\0c", 3)));
  EXPECT_NE(PathHash("caf\xe9"), PathHash("caf\xc3\xa9"));
}

TEST(ParseShard, TakesIOfNFromOne) {
  struct Case {
    const char* Text;
    std::optional<std::uint64_t> Number, Count;
  };
  const Case cases[] = {
      {"1/1", 1, 1},    {"3/8", 3, 8},     {"8/8", 8, 8},     {"007/010", 7, 10},
      {"0/8", {}, {}},  {"9/8", {}, {}},   {"1/0", {}, {}},   {"8", {}, {}},
      {"/8", {}, {}},   {"1/", {}, {}},    {"1/8/9", {}, {}}, {" 1/8", {}, {}},
      {"-1/8", {}, {}}, {"0x1/8", {}, {}}, {"", {}, {}},      {"1/99999999999999999999", {}, {}},
  };
  for (const Case& c : cases) {
    const std::optional<Shard> shard = ParseShard(c.Text);
    ASSERT_EQ(shard.has_value(), c.Number.has_value()) << c.Text;
    if (shard) {
      EXPECT_EQ(std::pair(shard->Number, shard->Count), std::pair(*c.Number, *c.Count)) << c.Text;
    }
  }
}

TEST(Shard, EachPathIsInExactlyOneShard) {
  for (std::uint64_t count : {1U, 2U, 7U}) {
    for (int n = 0; n < 200; ++n) {
      const std::string path = "tree/d" + std::to_string(n % 13) + "/file-" + std::to_string(n);
      int holding = 0;
      for (std::uint64_t number = 1; number <= count; ++number) {
        holding += Shard{number, count}.Holds(path) ? 1 : 0;
      }
      EXPECT_EQ(holding, 1) << path << " of " << count;
    }
  }
}

// A walk's subtrees: every shard goes through the directories above the
// shared depth, exactly one into each directory at it, and the files beneath
// it are that shard's whole; without shards, every directory is entered.
TEST(Shard, EachSubtreeIsWalkedByExactlyOneShard) {
  const std::uint64_t count = 5;
  for (std::size_t depth = 1; depth <= SubtreeDepth + 1; ++depth) {
    for (int n = 0; n < 40; ++n) {
      const std::string path = "tree/d" + std::to_string(n);
      int entering = 0;
      for (std::uint64_t number = 1; number <= count; ++number) {
        const DescendRule rule{.Subtrees = Shard{number, count}};
        entering += rule.Enters(path, depth) ? 1 : 0;
        EXPECT_EQ(rule.InSubtree(depth), depth > SubtreeDepth);
      }
      EXPECT_EQ(entering, depth == SubtreeDepth ? 1 : static_cast<int>(count))
          << path << " at " << depth;
      EXPECT_TRUE(DescendRule{}.Enters(path, depth));
      EXPECT_FALSE(DescendRule{}.InSubtree(depth));
    }
  }
}

}  // namespace
}  // namespace tarvolin::scan
