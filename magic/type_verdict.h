#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "magic/content_sniffer.h"
#include "magic/mime_database.h"

namespace tarvolin::magic {

// Which evidence gave a file its type: a firm header verdict, the database's
// magic on the file's start, its name, libmagic, only the text-or-binary test
// on its bytes, or a container's own directory (which the scan reads).
enum class TypeBasis : std::uint8_t { Header, Content, Name, Magic, Text, Container };
std::string_view BasisName(TypeBasis basis);

struct TypeVerdict {
  // The database's own name for the type, or libmagic's where libmagic's
  // type is taken (magic::DatabaseName gives the database's for it).
  std::string_view Mime;
  TypeBasis Basis = TypeBasis::Text;
};

// Whether a file's first bytes are binary data for the name's sake: they
// hold a zero byte, are not all zero bytes, and are not text of 16 or 32
// bits a character (whose zero bytes fall at every other or three of every
// four places).
bool HoldsBinaryData(std::string_view head);

// The verdict on a file's type, content first, then the name:
//   1. a firm header verdict keeps its own type, unless the database's magic
//      finds a kind of it (an OpenDocument text is a kind of ZIP);
//   2. otherwise the database's magic on the head, or else the readers' test
//      for text ("text/plain") or binary ("application/octet-stream");
//   3. the name refines that, where the name's type is the content's type or
//      a kind of it (a .docx is a kind of ZIP, a .py one of text). Any binary
//      type is a kind of octet-stream, so unknown bytes take a name's type
//      only when that type has no magic rules (had it any, they would have
//      held), or when one of its rules nearly holds: half the bytes of its
//      value or more sit where it wants them, as a later version of the
//      format than the database knows writes them (Python's bytecode keeps
//      its "\r\n" and changes its first two bytes with every release);
//   4. libmagic's type wins where it is a kind of that one, where that one
//      is only octet-stream or plain text, or where the two are unrelated:
//      libmagic reads the whole file and knows more formats.
class TypeJudge {
 public:
  TypeJudge(const MimeDatabase& database, const ContentSniffer& sniffer);
  // Over the system's database, read and compiled on first use.
  static const TypeJudge& System();

  // Steps 1 and 2: what the content says. HeaderMime is a firm header
  // verdict's type (empty when there is none, it is weak or has no type),
  // Head the file's first bytes as read.
  TypeVerdict OfContent(std::string_view headerMime, std::string_view head) const;
  // Step 3: the name's word on it; Head as for OfContent.
  TypeVerdict WithName(const TypeVerdict& current, std::string_view fileName,
                       std::string_view head) const;
  // Step 4, with libmagic's type (nothing changes when it is empty).
  TypeVerdict WithMagic(const TypeVerdict& current, std::string_view magicMime) const;

  // The content's type against the types the name's ending claims: true
  // when none is it, an alias of it or a kind of it, or when binary content
  // has a name that claims only text. A name that claims nothing never
  // misfits, nor does content that says nothing (plain text, no bytes), or a
  // type the database does not know; nor text under a name that claims
  // another kind of text, which readers tell apart by words that ordinary
  // text is full of.
  bool Misfits(const TypeVerdict& content, std::string_view fileName) const;

  const MimeDatabase& Database() const { return database_; }

 private:
  const MimeDatabase& database_;
  const ContentSniffer& sniffer_;
  // A rule of Type nearly holds on Head.
  bool NearlyHolds(std::string_view type, std::string_view head) const;

  // The sections of each type that has magic rules.
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> magicOfType_;
};

}  // namespace tarvolin::magic
