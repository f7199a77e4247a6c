#include "scan/shard.h"

#include <charconv>

namespace tarvolin::scan {

std::uint64_t PathHash(std::string_view path) {
  std::uint64_t hash = 0xcbf29ce484222325;  // FNV-1a's offset basis
  for (const char c : path) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3;  // FNV's 64-bit prime
  }
  return hash;
}

namespace {

std::optional<std::uint64_t> Decimal(std::string_view text) {
  std::uint64_t value = 0;
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return {};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return {};
  return value;
}

}  // namespace

std::optional<Shard> ParseShard(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return {};
  const std::optional<std::uint64_t> number = Decimal(text.substr(0, slash));
  const std::optional<std::uint64_t> count = Decimal(text.substr(slash + 1));
  if (!number || !count || *number < 1 || *number > *count) return {};
  return Shard{*number, *count};
}

}  // namespace tarvolin::scan
