#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scan/file_report.h"

namespace tarvolin::scan {

// The broad kinds a survey sorts types into, in the order a report shows them.
enum class TypeGroup : std::uint8_t {
  Images,
  Audio,
  Video,
  Documents,
  Archives,
  Code,
  Programs,
  Other
};
inline constexpr std::size_t TypeGroups = 8;
std::string_view NameOf(TypeGroup group);
TypeGroup GroupOf(std::string_view mime);

// The sizes a survey counts files by, each bucket up to (not including) its
// bound: empty, under 1 KiB, 10 KiB, 100 KiB, 1 MiB, 10 MiB, 100 MiB, 1 GiB,
// and larger.
inline constexpr std::array<std::uint64_t, 8> SizeBounds{1,       1024,     10240,     102400,
                                                         1048576, 10485760, 104857600, 1073741824};
inline constexpr std::size_t SizeBuckets = SizeBounds.size() + 1;

// A list that keeps, of all the entries it is given, the ListLimit first by
// path, and how many there were, whatever the order they come in.
template <typename Entry>
struct FirstByPath {
  std::vector<Entry> Kept;
  std::size_t Total = 0;

  void Add(Entry entry);
  void Merge(FirstByPath&& other);
  // Sorted by path, at most ListLimit.
  void Settle();
};

// What a survey report tells of a scan, gathered one record at a time by
// each worker and merged at the end: counts and bytes by type and group,
// sizes and ages, the mismatches, failures and containers (the first
// ListLimit of each by path), and with digests the files that are alike.
// Everything but the digests is bounded whatever the number of files.
class Survey {
 public:
  static constexpr std::size_t ListLimit = 1000;

  void Count(const FileReport& report, bool member);
  void Merge(Survey&& other);
  // Sorts and trims the lists; called once, after the last Merge.
  void Settle();

  struct Kind {
    std::size_t Files = 0;
    std::uint64_t Bytes = 0;
    std::string Description;
  };
  struct Mismatch {
    std::string Path;
    std::string Type;       // what the content is (the type's MIME name)
    std::string Header;     // the header verdict's first line, Windows-1252
    std::string Extension;  // what the ending stands for, Windows-1252
    std::string Basis;      // which evidence made the mismatch
  };
  struct Failure {
    std::string Path;
    std::string Reason;
  };
  struct Container {
    std::string Path;
    std::string Type;
    std::size_t Members = 0;
    std::string Problem;
  };
  struct Alike {
    std::uint64_t Size = 0;
    std::size_t Files = 0;
    std::vector<std::string> Paths;  // the first few by path
  };
  static constexpr std::size_t PathsOfAlike = 5;

  std::size_t Files = 0;              // records, members included
  std::size_t Members = 0;            // of them, archive members
  std::uint64_t Bytes = 0;            // of the files with a known size
  std::map<std::string, Kind> Types;  // by MIME type; "" for untyped
  std::array<Kind, TypeGroups> Groups{};
  std::array<std::size_t, SizeBuckets> Sizes{};
  std::map<int, std::size_t> Years;  // of the last change, UTC
  FirstByPath<Mismatch> Mismatches;
  FirstByPath<Failure> Failures;
  FirstByPath<Container> Containers;
  std::size_t Hashed = 0;
  std::unordered_map<std::string, Alike> Digests;

  // The groups of files alike by digest, the most bytes they repeat first,
  // at most ListLimit of them, and how many groups there are.
  std::vector<const Alike*> AlikeGroups(std::size_t& total) const;
};

}  // namespace tarvolin::scan
