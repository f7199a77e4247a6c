#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "identify/header/format.h"
#include "verdict/verdict.h"

namespace tarvolin::magic {
class ContentSniffer;
class MimeDatabase;
}  // namespace tarvolin::magic

namespace tarvolin::verdict {

// libmagic's answer on the file, where it was asked.
struct MagicAnswer {
  std::string_view Mime;  // as libmagic spells it ("text/x-shellscript")
  std::string_view Description;
};

// The learned content model's answer, where it was asked: its answer
// ("python"; "txt" or "unknown" where its score fell short of the authors'
// threshold), the answer's type in the database's names, its score (0 to
// 1), whether the label's files are text, the type's description, and the
// usual endings of the label's files (without dots, spaces between).
struct ModelAnswer {
  std::string_view Label;
  std::string_view Mime;
  float Score = 0;
  bool IsText = false;
  std::string_view Description;
  std::string_view Endings;
};

// What kind of file the file system says a path is, where the run looked.
enum class FileKind : std::uint8_t {
  Unknown,  // not looked at: data in memory, an archive's member
  Regular,
  Directory,
  Fifo,
  Socket,
  CharDevice,
  BlockDevice,
  Symlink,  // a link that was not followed: it dangles or loops
};

// Everything a file's type is judged from. The views must outlive the call.
struct Evidence {
  // A directory, a pipe, a socket, a device whose content was not read and
  // an empty regular file are types of their own, as file(1) names them.
  FileKind Kind = FileKind::Unknown;
  // The header chain's verdict, firm or weak; null when none holds.
  const Format* Header = nullptr;
  // What a container's own directory says the file is (a ZIP's, an OLE2
  // compound file's, a tar's, a compressed file's); empty for none.
  std::string_view ContainerMime;
  std::string_view ContainerDescription;
  // The file's first bytes as the run read them (empty: no bytes), and its
  // last ones where a layer reads them.
  std::string_view Head;
  std::string_view Tail;
  // The file's length in bytes, where the run knows it (a regular file on
  // disk; not standard input's data or an archive's member).
  std::optional<std::uint64_t> Size;
  // The file's name, its last path component; empty when it has none
  // (standard input).
  std::string_view Name;
  std::optional<MagicAnswer> Magic;
  std::optional<ModelAnswer> Model;
};

// The one judge of a file's type and of whether its name misfits it. Its
// rules form one ordered list (judge.cpp), the first that decides wins; the
// name then refines the type where it names a kind of it, and a witness that
// is sure calls a name that claims something else a mismatch.
class TypeJudge {
 public:
  TypeJudge(const magic::MimeDatabase& database, const magic::ContentSniffer& sniffer);
  // Over the system's database, read and compiled on first use.
  static const TypeJudge& System();

  Verdict Judge(const Evidence& evidence) const;
  // The same into Verdict, whose storage is kept from file to file.
  void Judge(const Evidence& evidence, Verdict& into) const;

  const magic::MimeDatabase& Database() const { return database_; }
  const magic::ContentSniffer& Sniffer() const { return sniffer_; }
  // The magic sections of Type, by their index; empty when it has none.
  std::span<const std::uint32_t> SectionsOf(std::string_view type) const;

 private:
  const magic::MimeDatabase& database_;
  const magic::ContentSniffer& sniffer_;
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> sections_;
};

// The system's judge on Evidence.
Verdict Judge(const Evidence& evidence);
// The same, into a verdict whose storage is kept from file to file.
void Judge(const Evidence& evidence, Verdict& into);

}  // namespace tarvolin::verdict
