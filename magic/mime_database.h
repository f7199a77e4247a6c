#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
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

  // Adds the content of one directory's files. Directories are added least
  // important first, as a more important one may drop the globs of a type
  // ("__NOGLOBS__") and its aliases win.
  void AddGlobs(std::string_view globs2);
  void AddAliases(std::string_view aliases);
  void AddSubclasses(std::string_view subclasses);
  void AddTypes(std::string_view types);

  // The types a file name's ending claims: those of every glob "*.ending"
  // the name ends with ("*.tar.gz" and "*.gz" alike). Globs of whole names
  // ("Makefile", "INSTALL") and other patterns ("*.[1-9]", "README*") claim
  // nothing here: they match programs with versions in their names
  // ("tclsh8.6") and files named after their purpose as readily as what they
  // stand for. Empty when no ending glob matches.
  std::vector<std::string> TypesOfEnding(std::string_view name) const;

  // The database's own name for Type when Type is one of its aliases.
  std::string Canonical(std::string_view type) const;
  // True when the database lists Type (under its own name or an alias).
  bool Knows(std::string_view type) const;
  // Type is Ancestor, an alias of it, or a kind of it through the subclass
  // relation. Every text/* type is a kind of text/plain, and every type one
  // of application/octet-stream, as the database's rules make them.
  bool IsKindOf(std::string_view type, std::string_view ancestor) const;
  // Either type is a kind of the other.
  bool Related(std::string_view first, std::string_view second) const;

 private:
  // A glob "*.ending": the text after its "*", and how to compare it.
  struct EndingGlob {
    std::string Type;
    std::string Ending;
    bool CaseSensitive;
  };

  std::vector<EndingGlob> globs_;
  std::map<std::string, std::string, std::less<>> aliases_;
  std::map<std::string, std::vector<std::string>, std::less<>> parents_;
  std::set<std::string, std::less<>> types_;
};

}  // namespace tarvolin::magic
