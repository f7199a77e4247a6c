#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tarvolin::magic {

// The shared MIME database as the desktop keeps it (update-mime-database's
// output under each XDG data directory's "mime/"): which names claim which
// MIME types (globs2), which types are other names of a type (aliases), and
// which types are kinds of which (subclasses).
class MimeDatabase {
 public:
  // The XDG data directories, most important first: $XDG_DATA_HOME (or
  // ~/.local/share), then each of $XDG_DATA_DIRS (or /usr/local/share and
  // /usr/share).
  static std::vector<std::string> DataDirectories();

  // Reads "mime/globs2", "mime/aliases", "mime/subclasses" and "mime/types"
  // under each directory, most important first. Missing files are skipped:
  // a system without the database gives one that claims nothing.
  static MimeDatabase Load(const std::vector<std::string>& dataDirectories);

  // The system's database, read on first use.
  static const MimeDatabase& System();

  // Adds the content of one directory's files. Directories are added least
  // important first, as a more important one may drop the globs of a type
  // ("__NOGLOBS__") and its aliases win.
  void AddGlobs(std::string_view globs2);
  void AddAliases(std::string_view aliases);
  void AddSubclasses(std::string_view subclasses);
  void AddTypes(std::string_view types);
  // "mime/XMLnamespaces": lines of a namespace, a root element's local name
  // and the type of the documents it roots.
  void AddNamespaces(std::string_view namespaces);
  // The type of an XML document whose root element is LocalName in
  // Namespace ("http://www.topografix.com/GPX/1/1", "gpx"); empty for none.
  std::string_view TypeOfRootElement(std::string_view ns, std::string_view localName) const;

  // The types a file name's ending claims: those of every glob "*.ending"
  // the name ends with ("*.tar.gz" and "*.gz" alike). Globs of whole names
  // ("Makefile", "INSTALL") and other patterns ("*.[1-9]", "README*") claim
  // nothing here: they match programs with versions in their names
  // ("tclsh8.6") and files named after their purpose as readily as what they
  // stand for. Empty when no ending glob matches.
  std::vector<std::string> TypesOfEnding(std::string_view name) const;
  // The same into Types, without an allocation; returns how many it holds
  // (at most its size).
  using EndingTypes = std::array<std::string_view, 16>;
  std::size_t TypesOfEnding(std::string_view name, EndingTypes& types) const;

  // The types a file's name gives it, as the desktop's readers type names,
  // most likely first: a whole name ("Makefile", "README"), else the longest
  // ending with globs ("*.tar.gz" before "*.gz"), else another pattern
  // ("*.so.[0-9]*", "README*"). Fills Types and returns how many it holds.
  using NameTypes = std::array<std::string_view, 8>;
  std::size_t TypesOfName(std::string_view name, NameTypes& types) const;

  // The endings Type (or the type it is an alias of) is known by, from its
  // globs "*.ending" ("gif" of image/gif), in the database's order, each
  // once; empty when it has none.
  std::vector<std::string> EndingsOf(std::string_view type) const;

  // The type's comment in the database ("PNG image"), read from its
  // definition file once for all threads; empty when it has none.
  std::string Comment(std::string_view type) const;

  // The database's own name for Type when Type is one of its aliases.
  std::string Canonical(std::string_view type) const;
  // The same for a type written in small letters, as types are, without a copy.
  std::string_view CanonicalOfLower(std::string_view type) const;
  // True when no directory held any of the database's files: a system
  // without shared-mime-info.
  bool Empty() const { return !found_; }
  // Whether Load would find the database's files in these directories, by
  // asking for them rather than reading them: a program's start tells of a
  // missing database without waiting for it to load.
  static bool HasFiles(const std::vector<std::string>& dataDirectories);
  // True when the database lists Type (under its own name or an alias).
  bool Knows(std::string_view type) const;
  // The database's own name for Type, in whatever letters Type is written
  // (MIME types compare without regard to case); empty when it lists none.
  std::string_view NameOf(std::string_view type) const;
  // Type is Ancestor, an alias of it, or a kind of it through the subclass
  // relation. Every text/* type is a kind of text/plain, and every type one
  // of application/octet-stream, as the database's rules make them.
  bool IsKindOf(std::string_view type, std::string_view ancestor) const;
  // Either type is a kind of the other.
  bool Related(std::string_view first, std::string_view second) const;
  // Both types are kinds of one type finer than text/plain and
  // application/octet-stream (a C++ header and a C++ source, both C), or
  // related.
  bool Kin(std::string_view first, std::string_view second) const;

 private:
  // A glob of any kind, for typing a name: the type and its weight.
  struct WeightedType {
    std::string Type;
    int Weight;
  };
  struct PatternGlob {
    WeightedType Is;
    std::string Pattern;
    bool CaseSensitive;
    // The pattern's plain text before its first wildcard and after its
    // last: a name that does not start and end so cannot match.
    std::size_t PrefixLength = 0;
    std::size_t SuffixLength = 0;
    // Its longest plain run between wildcards (".so." of "*.so.[0-9]*"),
    // which a matching name holds somewhere.
    std::size_t InnerAt = 0;
    std::size_t InnerLength = 0;
  };
  static PatternGlob PatternGlobOf(const WeightedType& is, const std::string& pattern,
                                   bool caseSensitive);
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  using GlobTable =
      std::unordered_map<std::string, std::vector<WeightedType>, TextHash, std::equal_to<>>;

  void DropGlobsOf(std::string_view type);
  // The comment as the type's definition file holds it, read now.
  std::string CommentInFiles(const std::string& canonical) const;

  std::vector<std::string> directories_;  // most important first
  bool found_ = false;                    // any of the files, anywhere
  // "type\npattern" of every glob read, so that a repeated one is dropped.
  std::unordered_set<std::string> seenGlobs_;
  // Whole names and the text of "*X" endings, in small letters unless the
  // glob's case matters.
  GlobTable names_;
  GlobTable caseSensitiveNames_;
  GlobTable endings_;
  GlobTable caseSensitiveEndings_;
  std::array<bool, 256> endingStarts_{};  // the first bytes of those endings
  std::vector<PatternGlob> patterns_;
  // Looked up for every file a scan types, several times: hashed.
  std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> aliases_;
  // "namespace localName" to the type.
  std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> rootElements_;
  std::unordered_map<std::string, std::vector<std::string>, TextHash, std::equal_to<>> parents_;
  std::unordered_set<std::string, TextHash, std::equal_to<>> types_;
  // Every ancestor of each type that has parents, by canonical names, worked
  // out on the first question after the aliases or subclasses changed: the
  // judge asks several times a file whether one type is a kind of another.
  struct KindIndex {
    std::mutex Lock;
    std::atomic<bool> Built = false;
    std::unordered_map<std::string, std::vector<std::string>, TextHash, std::equal_to<>> Ancestors;
  };
  const KindIndex& Kinds() const;
  std::unique_ptr<KindIndex> kinds_ = std::make_unique<KindIndex>();
  // The comments read so far, for every thread that asks: each type's file
  // is read once, however many workers meet the type.
  struct Comments {
    std::mutex Lock;
    std::unordered_map<std::string, std::string> ByType;
  };
  std::unique_ptr<Comments> comments_ = std::make_unique<Comments>();
};

}  // namespace tarvolin::magic
