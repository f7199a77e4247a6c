#include "verdict/judge.h"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <unordered_map>

#include "common/ascii_case.h"
#include "common/per_thread.h"
#include "identify/header/mismatch.h"
#include "magic/content_sniffer.h"
#include "magic/mime_database.h"
#include "magic/name_claims.h"
#include "magic/type_verdict.h"
#include "verdict/binary_structure.h"
#include "verdict/c_family.h"
#include "verdict/container_claims.h"
#include "verdict/delimited_text.h"
#include "verdict/dialect.h"
#include "verdict/elf_kind.h"
#include "verdict/font_directory.h"
#include "verdict/json_kind.h"
#include "verdict/mode_line.h"
#include "verdict/name_kinds.h"
#include "verdict/pem_label.h"
#include "verdict/text_structure.h"
#include "verdict/tga_header.h"
#include "verdict/wide_text.h"
#include "verdict/xml_root.h"

namespace tarvolin::verdict {

namespace {

using magic::TextType;
using magic::UnknownType;
using magic::ZeroSizeType;

// The database's rules are made for a head of this length, whatever more the
// run read.
constexpr std::size_t SniffLength = 4096;
// A magic rule at this priority or above overrules the name's globs.
constexpr unsigned FirmPriority = 80;
// A rule on text below this is a guess from a comment mark ("%", "##",
// "//") that names no language alone.
constexpr unsigned TellingPriority = 20;
// A rule on text below this (a word anywhere in the first lines: "use
// strict") names a language, but not surely enough to call a name wrong.
constexpr unsigned AlarmingPriority = 50;

bool SaysNothing(std::string_view type) {
  return type.empty() || type == UnknownType || type == "application/x-empty" ||
         type == "inode/x-empty";
}

// What every rule reads, worked out once a file.
struct Facts {
  Facts(const Evidence& of, const TypeJudge& judge)
      : Of(of), Judge(judge), Database(judge.Database()), Sniffer(judge.Sniffer()) {}
  const Evidence& Of;
  const TypeJudge& Judge;
  const magic::MimeDatabase& Database;
  const magic::ContentSniffer& Sniffer;
  std::string_view Sniffed;                  // the head as the database's rules read it
  const magic::MagicMatch* Magic = nullptr;  // the database's magic on it
  // The head passes the text test; it holds binary data (not UTF-16 or -32
  // text). Worked out when a rule first asks.
  bool Text() const {
    if (!text_)
      text_ = !Sniffed.empty() && magic::ContentSniffer::WithoutMagic(Sniffed) == TextType;
    return *text_;
  }
  bool Binary() const {
    if (!binary_) binary_ = magic::HoldsBinaryData(Of.Head);
    return *binary_;
  }
  magic::MimeDatabase::NameTypes Names{};  // the name's globs' types, heaviest first
  std::array<bool, std::tuple_size_v<magic::MimeDatabase::NameTypes>> NameIsText{};
  std::string_view Header;  // the firm header verdict's type
  std::size_t NameCount = 0;
  std::string_view Libmagic;  // libmagic's type by the database's name; empty: none
  bool LibmagicText = false;

  std::string_view MagicType() const { return Magic ? std::string_view(Magic->Type) : ""; }
  unsigned MagicPriority() const { return Magic ? Magic->Priority : 0; }
  bool IsText(std::string_view type) const { return Database.IsKindOf(type, TextType); }
  // The same of the name's type I, worked out once.
  bool NameText(std::size_t i) const { return NameIsText[i]; }
  // A type the name claims whose own rule holds on the head.
  bool HoldsOwnRule(std::string_view type) const;
  // A rule of Type nearly holds: half the bytes of its value or more sit
  // where it wants them, as a later version of the format than the database
  // knows writes them (Python's bytecode keeps its "\r\n" and changes its
  // first two bytes with every release).
  bool NearlyHolds(std::string_view type) const;
  bool HasRules(std::string_view type) const;

 private:
  mutable std::optional<bool> text_;
  mutable std::optional<bool> binary_;
};

template <typename Each>
void ForEachSection(const TypeJudge& judge, std::string_view type, Each each) {
  const std::vector<magic::MagicMatch>& matches = judge.Sniffer().Magic().Matches();
  for (const std::uint32_t index : judge.SectionsOf(type)) {
    if (each(matches[index])) return;
  }
}

bool Facts::HasRules(std::string_view type) const {
  bool found = false;
  ForEachSection(Judge, type, [&](const magic::MagicMatch&) { return found = true; });
  return found;
}

bool Facts::HoldsOwnRule(std::string_view type) const {
  if (type == MagicType()) return true;
  bool holds = false;
  ForEachSection(Judge, type, [&](const magic::MagicMatch& match) {
    return holds = Sniffer.Magic().MatchHolds(match, Sniffed);
  });
  return holds;
}

bool Facts::NearlyHolds(std::string_view type) const {
  const magic::DatabaseMagic& magic = Sniffer.Magic();
  bool nearly = false;
  ForEachSection(Judge, type, [&](const magic::MagicMatch& match) {
    for (std::uint32_t at = match.FirstRule; at < match.EndRule && !nearly;
         at += 1 + magic.Rule(at).Descendants) {
      const magic::MagicRule& rule = magic.Rule(at);
      const std::string_view value = magic.Value(rule);
      const std::string_view mask = magic.Mask(rule);
      // Short values say too little, and a window search has no one place.
      if (value.size() < 4 || rule.RangeLength != 1 || rule.Start + value.size() > Sniffed.size())
        continue;
      std::size_t same = 0;
      for (std::size_t i = 0; i < value.size(); ++i) {
        const auto keep = static_cast<unsigned char>(mask.empty() ? '\xFF' : mask[i]);
        same += ((Sniffed[rule.Start + i] ^ value[i]) & keep) == 0;
      }
      nearly = same * 2 >= value.size();
    }
    return nearly;
  });
  return nearly;
}

// What a rule decides: the type, the witness behind it, how sure it is.
struct Decision {
  std::string_view Mime;
  Witness By = Witness::Text;
  Confidence Sure = Confidence::Guess;
  // The witness is sure the name misfits, whatever the name's claims.
  bool NameRefused = false;
};
using Decides = std::optional<Decision> (*)(const Facts&);

// The type of a file that is no regular one, or an empty one, as file(1)
// names them (the shared MIME database lists all but the empty file's).
constexpr std::string_view EmptyFileType = "inode/x-empty";

std::optional<Decision> KindOfFile(const Facts& facts) {
  std::string_view type;
  switch (facts.Of.Kind) {
    case FileKind::Directory:
      type = "inode/directory";
      break;
    case FileKind::Fifo:
      type = "inode/fifo";
      break;
    case FileKind::Socket:
      type = "inode/socket";
      break;
    case FileKind::CharDevice:
      type = "inode/chardevice";
      break;
    case FileKind::Symlink:
      type = "inode/symlink";
      break;
    case FileKind::BlockDevice:
      // A disk whose start was read is what its content is.
      if (!facts.Of.Head.empty()) return std::nullopt;
      type = "inode/blockdevice";
      break;
    case FileKind::Regular:
      if (!facts.Of.Head.empty()) return std::nullopt;
      type = EmptyFileType;
      break;
    case FileKind::Unknown:
      return std::nullopt;
  }
  return Decision{type, Witness::Inode, Confidence::Certain};
}

std::optional<Decision> NoBytes(const Facts& facts) {
  if (!facts.Of.Head.empty()) return std::nullopt;
  return Decision{ZeroSizeType, Witness::Text, Confidence::Certain};
}

std::optional<Decision> ContainerDirectory(const Facts& facts) {
  if (facts.Of.ContainerMime.empty()) return std::nullopt;
  return Decision{facts.Of.ContainerMime, Witness::Container, Confidence::Certain};
}

std::optional<Decision> ElfHeader(const Facts& facts) {
  const std::string_view kind = ElfKind(facts.Of.Head, facts.Of.Name);
  if (kind.empty()) return std::nullopt;
  return Decision{kind, Witness::Header, Confidence::Certain};
}

// A binary format's own structure, checked beyond its first bytes: where a
// name claims the database's other name for the same kind, that name. A
// name of the same type seconds a structure that alone is only likely (an
// OpenPGP packet named .gpg).
std::optional<Decision> BinaryStructure(const Facts& facts) {
  // Every format of the table is binary: text pays for none of its checks.
  if (facts.Text()) return std::nullopt;
  const std::optional<StructureKind> kind = StructureKindOf(ByteView(facts.Of.Head, facts.Of.Size));
  if (!kind) return std::nullopt;
  for (std::size_t i = 0; i < facts.NameCount; ++i) {
    const std::string_view named = facts.Names[i];
    if (!kind->SameKind.empty() && named == kind->SameKind)
      return Decision{kind->SameKind, Witness::Content, kind->Sure};
    if (named == kind->Mime) return Decision{kind->Mime, Witness::Content, Confidence::Certain};
  }
  return Decision{kind->Mime, Witness::Content, kind->Sure};
}

// The firm header verdict's type; empty when there is none.
std::string_view HeaderType(const Facts& facts) { return facts.Header; }

std::optional<Decision> NamesOwnSignature(const Facts& facts) {
  for (std::size_t i = 0; i < facts.NameCount; ++i) {
    const std::string_view named = facts.Names[i];
    // Where the header says the same or a related type, or one the database
    // cannot weigh against the name's (it lists no Windows program apart from
    // a DOS one), the header decides.
    const std::string_view header = HeaderType(facts);
    if (!header.empty() && (!facts.Database.Knows(header) || facts.Database.Related(named, header)))
      return std::nullopt;
    if (facts.Judge.SectionsOf(named).empty() || facts.NameText(i) || !facts.HoldsOwnRule(named))
      continue;
    // The database's magic may know a finer kind (Vorbis in an Ogg file).
    const std::string_view found = facts.MagicType();
    if (!found.empty() && found != named && facts.Database.IsKindOf(found, named))
      return Decision{found, Witness::Content, Confidence::Certain};
    return Decision{named, Witness::Content, Confidence::Certain};
  }
  return std::nullopt;
}

std::optional<Decision> LibmagicBinary(const Facts& facts) {
  if (facts.Libmagic.empty() || facts.LibmagicText) return std::nullopt;
  // A type the database does not list ("audio/x-unknown") gives way to any
  // type the database's own witnesses name.
  if (!facts.Database.Knows(facts.Libmagic) &&
      (!HeaderType(facts).empty() || facts.Magic != nullptr || facts.NameCount > 0))
    return std::nullopt;
  // Ours is finer: the header's type, or the database's magic on the bytes.
  const std::array<std::string_view, 2> ours_types{
      HeaderType(facts), facts.Text() ? std::string_view() : facts.MagicType()};
  for (const std::string_view ours : ours_types) {
    if (!ours.empty() && facts.Database.IsKindOf(ours, facts.Libmagic)) return std::nullopt;
  }
  return Decision{facts.Libmagic, Witness::Magic, Confidence::Certain};
}

std::optional<Decision> FirmHeader(const Facts& facts) {
  const std::string_view header = HeaderType(facts);
  if (header.empty()) return std::nullopt;
  const std::string_view found = facts.MagicType();
  if (!found.empty() && found != header && facts.Database.IsKindOf(found, header))
    return Decision{found, Witness::Content, Confidence::Certain};
  return Decision{header, Witness::Header, Confidence::Certain};
}

// The rule of the database's magic that held is a signature: a value with
// two bytes that are not zero, or one that rules nested under it confirm. A
// lone "00 01 00 00 00" (TrueType's) begins other formats' counts as often.
bool HeldBySignature(const Facts& facts) {
  const magic::DatabaseMagic& magic = facts.Sniffer.Magic();
  const magic::MagicMatch& match = *facts.Magic;
  for (std::uint32_t at = match.FirstRule; at < match.EndRule;
       at += 1 + magic.Rule(at).Descendants) {
    if (!magic.RuleHolds(at, facts.Sniffed)) continue;
    if (magic.Rule(at).Descendants > 0) return true;
    const std::string_view value = magic.Value(magic.Rule(at));
    return value.size() - static_cast<std::size_t>(std::count(value.begin(), value.end(), '\0')) >=
           2;
  }
  return false;
}

std::optional<Decision> BinarySignature(const Facts& facts) {
  if (facts.Magic == nullptr || facts.IsText(facts.MagicType()) || facts.Text())
    return std::nullopt;
  // TrueType's four bytes alone begin other formats too, and TGA's two more
  // often.
  if (facts.MagicType() == "font/ttf" && !HoldsFontDirectory(facts.Sniffed)) return std::nullopt;
  if (facts.MagicType() == "image/x-tga" && !HoldsTgaHeader(facts.Sniffed)) return std::nullopt;
  return Decision{facts.MagicType(), Witness::Content,
                  HeldBySignature(facts) ? Confidence::Certain : Confidence::Likely};
}

// Text in UTF-16 or UTF-32, which the text test takes for binary data: the
// name's kind of text, else plain text.
std::optional<Decision> WideText(const Facts& facts) {
  if (!HoldsWideText(facts.Sniffed)) return std::nullopt;
  for (std::size_t i = 0; i < facts.NameCount; ++i) {
    if (facts.NameText(i)) return Decision{facts.Names[i], Witness::Name, Confidence::Likely};
  }
  return Decision{TextType, Witness::Text, Confidence::Likely};
}

// A PEM text whose label the database's magic does not know: a key or a
// certificate request. Likely: a .pem or .crt name claims a certificate,
// which a key in it does not make wrong.
std::optional<Decision> PemLabel(const Facts& facts) {
  const std::string_view type = PemLabelType(facts.Sniffed);
  if (type.empty() || !facts.Database.Knows(type)) return std::nullopt;
  return Decision{type, Witness::Content, Confidence::Likely};
}

// A flat OpenDocument file: the office's root element names its package's
// type, whose flat XML form the database lists apart ("...text-flat-xml").
std::string_view FlatOpenDocument(const Facts& facts, const XmlRoot& root) {
  if (root.LocalName != "document" ||
      root.Namespace != "urn:oasis:names:tc:opendocument:xmlns:office:1.0")
    return {};
  const std::string_view package = AttributeOf(root, "office:mimetype");
  if (package.empty()) return {};
  return facts.Database.NameOf(std::string(package) + "-flat-xml");
}

// An XML document whose root element the database's namespaces name (GPX,
// KML), or our table of those they lack (RSS, GtkBuilder, Maven), or a flat
// OpenDocument file, where the name claims nothing or only a type it is a
// kind of (.xml).
std::optional<Decision> XmlRootElement(const Facts& facts) {
  if (!facts.Text()) return std::nullopt;
  XmlRoot root;
  if (!ReadXmlRoot(facts.Sniffed, root)) return std::nullopt;
  std::string_view type;
  if (!root.Namespace.empty())
    type = facts.Database.TypeOfRootElement(root.Namespace, root.LocalName);
  if (type.empty()) type = KindOfRootElement(root);
  if (type.empty()) type = FlatOpenDocument(facts, root);
  if (type.empty() || !facts.Database.Knows(type)) return std::nullopt;
  for (std::size_t i = 0; i < facts.NameCount; ++i) {
    if (!facts.Database.IsKindOf(type, facts.Names[i])) return std::nullopt;
  }
  return Decision{type, Witness::Content, Confidence::Likely};
}

// The name claims no type at all: no glob, no whole name or ending of ours.
bool NameClaimsNothing(const Facts& facts) {
  return facts.NameCount == 0 && KindOfWholeName(facts.Of.Name) == nullptr &&
         KindsOfEnding(facts.Of.Name).empty();
}

// The name claims Type or a type it is a kind of, or nothing: a glob's type
// (one of them), else the kind of text our tables give it.
bool NameAdmits(const Facts& facts, std::string_view type) {
  if (facts.NameCount > 0) {
    for (std::size_t i = 0; i < facts.NameCount; ++i) {
      if (facts.Database.IsKindOf(type, facts.Names[i])) return true;
    }
    return false;
  }
  if (const NamedKind* whole = KindOfWholeName(facts.Of.Name))
    return facts.Database.IsKindOf(type, whole->Mime);
  for (const EndingKind& ending : KindsOfEnding(facts.Of.Name)) {
    if (ending.Kind.Text) return facts.Database.IsKindOf(type, ending.Kind.Mime);
  }
  return true;
}

// Text whose structure names its kind where the database's rules read a
// word or nothing: an X bitmap (C to them), font metrics, a PO template, a
// DTD, SGML (HTML to them), a manual page, ... (verdict/text_structure.h).
// A desktop entry is never typed so under a
// name that claims another type: it would run what it says.
std::optional<Decision> TextStructure(const Facts& facts) {
  // A name that gives one type other than plain text gives the type: its
  // structure would only say it again (an X bitmap named .xbm) or be refused.
  if ((facts.NameCount == 1 && facts.Names[0] != TextType) || !facts.Text()) return std::nullopt;
  const std::string_view type = KindOfTextStructure(facts.Sniffed);
  // YAML's keys say less: under a name of plain text they may be notes.
  if (type.empty() || !facts.Database.Knows(type) || !NameAdmits(facts, type) ||
      ((type == "application/x-desktop" || type == "application/x-yaml") &&
       !NameClaimsNothing(facts)))
    return std::nullopt;
  return Decision{type, Witness::Content, Confidence::Likely};
}

// JSON whose top-level members name its kind: a notebook, GeoJSON, glTF;
// without a name, JSON by its syntax.
std::optional<Decision> JsonMembers(const Facts& facts) {
  // Its kinds are kinds of JSON: a name that claims no JSON is not read on.
  const std::size_t first = facts.Sniffed.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (first == std::string_view::npos ||
      (facts.Sniffed[first] != '{' && facts.Sniffed[first] != '[') ||
      (facts.NameCount == 1 && facts.Names[0] != "application/json" &&
       facts.Names[0] != TextType) ||
      !facts.Text() || !NameAdmits(facts, "application/json"))
    return std::nullopt;
  const std::string_view type = KindOfJson(facts.Sniffed);
  if (!type.empty() && facts.Database.Knows(type) && NameAdmits(facts, type))
    return Decision{type, Witness::Content, Confidence::Likely};
  // Without a name, JSON by its syntax, which the database has no rule for.
  const bool whole = facts.Of.Size && *facts.Of.Size <= facts.Sniffed.size();
  if (facts.NameCount > 0 || !HoldsJson(facts.Sniffed, whole) || !NameClaimsNothing(facts))
    return std::nullopt;
  return Decision{"application/json", Witness::Content, Confidence::Likely};
}

// C and C++ by what the head holds: a header named .h that holds C++ is a
// C++ header; without a name, an include guard makes a header, and C++'s
// own lines a C++ file. C without either is left to the rules below.
std::optional<Decision> CFamily(const Facts& facts) {
  bool namedHeader = false;
  for (std::size_t i = 0; i < facts.NameCount; ++i) namedHeader |= facts.Names[i] == "text/x-chdr";
  if (!namedHeader) {
    // Its files start with a comment or a directive, and without a name
    // the database's rule for C holds ("/*", "//", "#include") or the head
    // opens as a header does.
    const std::size_t first = facts.Sniffed.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos ||
        (facts.Sniffed[first] != '#' && facts.Sniffed[first] != '/') ||
        facts.Sniffed.substr(first).starts_with("#!") || !NameClaimsNothing(facts))
      return std::nullopt;
  }
  if (!facts.Text()) return std::nullopt;
  const bool ruledC = facts.Database.IsKindOf(facts.MagicType(), "text/x-csrc");
  if (!namedHeader && !ruledC && facts.Magic != nullptr) return std::nullopt;
  const bool header = !namedHeader && OpensAsCHeader(facts.Sniffed);
  if (!namedHeader && !ruledC && !header) return std::nullopt;
  const bool cplusplus = HoldsCplusplus(facts.Sniffed);
  std::string_view type;
  if (cplusplus) {
    type = namedHeader || header ? "text/x-c++hdr" : "text/x-c++src";
  } else if (header) {
    type = "text/x-chdr";
  }
  if (type.empty()) return std::nullopt;
  return Decision{type, Witness::Content, Confidence::Likely};
}

// Without a name, records of values split by commas, semicolons or tabs,
// which the database has no rule for.
std::optional<Decision> DelimitedText(const Facts& facts) {
  // A rule that names a kind of text stands.
  if (facts.NameCount > 0 || !facts.Text() ||
      (facts.Magic != nullptr && facts.MagicPriority() >= AlarmingPriority))
    return std::nullopt;
  const bool whole = facts.Of.Size && *facts.Of.Size <= facts.Sniffed.size();
  const std::string_view type = KindOfDelimitedText(facts.Sniffed, whole);
  if (type.empty() || !facts.Database.Knows(type) || !NameClaimsNothing(facts)) return std::nullopt;
  return Decision{type, Witness::Content, Confidence::Likely};
}

// Named is Type or a finer kind of it, as the database has it or as the
// database files apart: a shell archive is a shell script that unpacks files.
bool IsKindOfScript(const magic::MimeDatabase& database, std::string_view named,
                    std::string_view type) {
  return database.IsKindOf(named, type) ||
         (named == "application/x-shar" && type == "application/x-shellscript");
}

// A script's "#!" line, which the system itself runs it by: the database's
// kind of script stands over the name's kind of text (a shell script named
// invoke-rc.d is no D source).
std::optional<Decision> ScriptLine(const Facts& facts) {
  // A rule below AlarmingPriority finds a word anywhere ("BEGIN {"), not
  // the interpreter.
  if (facts.NameCount == 0 || !facts.Sniffed.starts_with("#!") || !facts.Text() ||
      facts.Magic == nullptr || facts.MagicPriority() < AlarmingPriority ||
      !facts.IsText(facts.MagicType()))
    return std::nullopt;
  // The name's kind of script stands where its own line holds or it is the
  // line's kind or a finer one.
  for (std::size_t i = 0; i < facts.NameCount; ++i) {
    const std::string_view named = facts.Names[i];
    if (facts.HoldsOwnRule(named) || IsKindOfScript(facts.Database, named, facts.MagicType()))
      return std::nullopt;
  }
  return Decision{facts.MagicType(), Witness::Content, Confidence::Likely};
}

// An editor's mode line names the language of a text whose name claims no
// finer kind: a shell's completion script without an ending, Perl started
// through sh.
std::optional<Decision> EditorModeLine(const Facts& facts) {
  const std::string_view mode = ModeLineType(facts.Sniffed);
  if (mode.empty() || !facts.Text() || !facts.Database.Knows(mode)) return std::nullopt;
  for (std::size_t i = 0; i < facts.NameCount; ++i) {
    const std::string_view named = facts.Names[i];
    if (named != TextType && !facts.Database.IsKindOf(mode, named)) return std::nullopt;
  }
  const auto claimsOther = [&](std::string_view kind) { return kind != TextType && kind != mode; };
  if (const NamedKind* kind = KindOfWholeName(facts.Of.Name); kind && claimsOther(kind->Mime))
    return std::nullopt;
  for (const EndingKind& ending : KindsOfEnding(facts.Of.Name)) {
    if (claimsOther(ending.Kind.Mime)) return std::nullopt;
  }
  return Decision{mode, Witness::Content, Confidence::Likely};
}

// ".ts", and TypeScript's module endings ".mts" and ".cts", which the
// database gives transport streams alone.
bool EndsWithTs(std::string_view name) {
  for (const std::string_view ending : {".ts", ".mts", ".cts"}) {
    if (name.size() > ending.size() &&
        EqualsLowerAscii(name.substr(name.size() - ending.size()), ending))
      return true;
  }
  return false;
}

std::optional<Decision> TransportStreamOrTypeScript(const Facts& facts) {
  if (!EndsWithTs(facts.Of.Name)) return std::nullopt;
  if (HoldsTransportStream(facts.Sniffed))
    return Decision{"video/mp2t", Witness::Content, Confidence::Certain};
  // Qt's translation sources are XML; other text is TypeScript.
  if (!facts.Text() || facts.Database.IsKindOf(facts.MagicType(), "application/xml"))
    return std::nullopt;
  return Decision{"application/typescript", Witness::Name, Confidence::Likely};
}

// The name's types are all binary formats with rules of their own, none of
// which holds, and the head is text that a rule names: a script named .png.
std::optional<Decision> TextUnderBinaryName(const Facts& facts) {
  if (facts.NameCount == 0) return std::nullopt;
  for (std::size_t i = 0; i < facts.NameCount; ++i) {
    const std::string_view named = facts.Names[i];
    if (facts.NameText(i) || !facts.HasRules(named)) return std::nullopt;
  }
  if (!facts.Text()) return std::nullopt;
  for (std::size_t i = 0; i < facts.NameCount; ++i) {
    if (facts.NearlyHolds(facts.Names[i])) return std::nullopt;
  }
  const std::string_view found = facts.MagicType();
  if (facts.Names[0] == found) return std::nullopt;
  // A binary format's text form (a PEM certificate named .crt).
  if (!found.empty() && !facts.IsText(found))
    return Decision{found, Witness::Content, Confidence::Likely};
  const bool telling =
      !found.empty() && facts.MagicPriority() >= AlarmingPriority && facts.IsText(found);
  if (telling) return Decision{found, Witness::Content, Confidence::Certain, true};
  // libmagic's kind of text is a guess from words: no alarm of its own.
  if (facts.LibmagicText && facts.Libmagic != TextType)
    return Decision{facts.Libmagic, Witness::Magic, Confidence::Likely};
  return Decision{TextType, Witness::Text, Confidence::Likely};
}

// Whether Name has no ending of letters (a version number is none), or one
// of Endings, the model's label's usual endings.
bool EndsAsLabelDoes(std::string_view name, std::string_view endings) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return true;
  const std::string ending = LowerAscii(name.substr(dot + 1));
  if (std::all_of(ending.begin(), ending.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return true;
  while (!endings.empty()) {
    const std::size_t space = endings.find(' ');
    if (endings.substr(0, space) == ending) return true;
    endings = space == std::string_view::npos ? std::string_view() : endings.substr(space + 1);
  }
  return false;
}

// A score of the model's at which its answer outweighs a rule on words.
constexpr float ConfidentScore = 0.9f;

// The database's rule that held on the text is a word and a blank at the
// start, and nothing else ("--- ", which begins a YAML document as often as
// a patch; "diff "), not a format's own first line ("BEGIN:VCARD"), a "#!"
// line, a PEM text's BEGIN line or a firm rule.
bool RuleOnWords(const Facts& facts) {
  if (!facts.Text() || !facts.IsText(facts.MagicType()) || facts.MagicPriority() >= FirmPriority ||
      facts.Sniffed.starts_with("#!"))
    return false;
  const magic::DatabaseMagic& magic = facts.Sniffer.Magic();
  const magic::MagicMatch& match = *facts.Magic;
  for (std::uint32_t at = match.FirstRule; at < match.EndRule;
       at += 1 + magic.Rule(at).Descendants) {
    if (!magic.RuleHolds(at, facts.Sniffed)) continue;
    const std::string_view value = magic.Value(magic.Rule(at));
    return magic.Rule(at).Descendants == 0 && (value.ends_with(' ') || value.ends_with('\t'));
  }
  return false;
}

// The learned model, where it was asked: its answer, when it passed the
// authors' threshold and agrees with the text test. A rule of the database's
// that says more than a word (priority 50 and up) stands against it, unless
// the model is confident and the rule reads only a word at the start. Of a
// type the name gives it may only be a finer kind (Python under .txt);
// against the name it decides only where libmagic or the database's magic
// agrees with it, or the name claims a binary format the text lacks (the
// next rule's case), and then the name misfits.
std::optional<Decision> LearnedModel(const Facts& facts) {
  if (!facts.Of.Model) return std::nullopt;
  std::string_view mime = facts.Of.Model->Mime;
  // The model knows Lisp and Haskell, not their dialects, which the
  // database lists apart.
  if (const std::string_view dialect = DialectOf(facts.Of.Model->Label, facts.Sniffed);
      !dialect.empty())
    mime = dialect;
  if (mime.empty() || mime == TextType || mime == UnknownType ||
      facts.Of.Model->IsText != facts.Text())
    return std::nullopt;
  const magic::MimeDatabase& database = facts.Database;
  if (facts.Magic && facts.MagicPriority() >= AlarmingPriority &&
      !database.Related(mime, facts.MagicType()) &&
      !(facts.Of.Model->Score >= ConfidentScore && RuleOnWords(facts)))
    return std::nullopt;
  for (std::size_t i = 0; i < facts.NameCount; ++i) {
    const std::string_view named = facts.Names[i];
    // The model names a language, not a file's part in it: a C++ header
    // named .hpp stands against its "C++ source".
    if (!database.Related(mime, named)) {
      if (database.Kin(mime, named) || IsKindOfScript(database, named, mime)) return std::nullopt;
      continue;
    }
    if (mime == named || !database.IsKindOf(mime, named)) return std::nullopt;
    return Decision{mime, Witness::Model, Confidence::Likely};
  }
  if (facts.NameCount == 0) {
    // An ending the database does not know (.vim, .conf) still says what the
    // file is not: a label whose files never end so (Tcl for a .conf).
    if (!EndsAsLabelDoes(facts.Of.Name, facts.Of.Model->Endings)) return std::nullopt;
    return Decision{mime, Witness::Model, Confidence::Likely};
  }
  // Against the name: a type the database does not know cannot be weighed
  // against the name's.
  if (!database.Knows(mime)) return std::nullopt;
  const bool seconded = (!facts.Libmagic.empty() && database.Related(facts.Libmagic, mime)) ||
                        (facts.Magic && database.Related(facts.MagicType(), mime));
  if (!seconded && !TextUnderBinaryName(facts)) return std::nullopt;
  return Decision{mime, Witness::Model, Confidence::Certain, true};
}

// Unknown binary data takes a name's type only when that type has no magic
// rules (had it any, they would have held) or one of them nearly holds, and
// never a text type.
std::optional<Decision> NameOfBinaryData(const Facts& facts) {
  if (facts.NameCount == 0 || facts.Text()) return std::nullopt;
  bool onlyText = true;
  for (std::size_t i = 0; i < facts.NameCount; ++i) onlyText = onlyText && facts.NameText(i);
  onlyText = onlyText && facts.Binary();
  // Binary data under a name that claims only text: libmagic, where asked,
  // knows no format it could be either, so the name is wrong. Without it the
  // bytes may be a format of the name's ending that the database does not
  // know (binary keyrings named .gpg, compiled terminal descriptions).
  if (onlyText) {
    const bool sure = facts.Of.Magic.has_value() && facts.Libmagic.empty();
    return Decision{UnknownType, Witness::Text, sure ? Confidence::Certain : Confidence::Guess,
                    sure};
  }
  for (std::size_t i = 0; i < facts.NameCount; ++i) {
    const std::string_view named = facts.Names[i];
    if (facts.NameText(i) && facts.Binary()) continue;
    if (facts.HasRules(named) && !facts.NearlyHolds(named)) continue;
    return Decision{named, Witness::Name, Confidence::Likely};
  }
  return Decision{facts.Binary() ? UnknownType : magic::ContentSniffer::WithoutMagic(facts.Sniffed),
                  Witness::Text, Confidence::Guess};
}

std::optional<Decision> NameByDatabase(const Facts& facts) {
  if (facts.NameCount == 0) return std::nullopt;
  if (facts.NameCount == 1) return Decision{facts.Names[0], Witness::Name, Confidence::Likely};
  std::string_view found = facts.MagicType();
  // A desktop entry is never taken from its bytes under another name: it
  // would run what it says.
  if (found == "application/x-desktop" && !facts.Of.Name.ends_with(".desktop")) found = TextType;
  if (!found.empty() && found != TextType && facts.MagicPriority() >= FirmPriority)
    return Decision{found, Witness::Content, Confidence::Likely};
  const std::string_view sniffed = !found.empty() ? found : TextType;
  for (std::size_t i = 0; i < facts.NameCount; ++i) {
    if (facts.Database.IsKindOf(facts.Names[i], sniffed))
      return Decision{facts.Names[i], Witness::Name, Confidence::Likely};
  }
  return Decision{facts.Names[0], Witness::Name, Confidence::Guess};
}

std::optional<Decision> WholeNameOfOurs(const Facts& facts) {
  const NamedKind* kind = KindOfWholeName(facts.Of.Name);
  if (kind == nullptr || kind->Text != facts.Text()) return std::nullopt;
  return Decision{kind->Mime, Witness::Name, Confidence::Likely};
}

std::optional<Decision> EndingOfKnowledgeBase(const Facts& facts) {
  for (const EndingKind& ending : KindsOfEnding(facts.Of.Name)) {
    if (ending.Kind.Text != facts.Text()) continue;
    // XML, by its declaration, is a finer kind of the ending's text (a
    // font configuration named .conf).
    if (facts.Magic != nullptr && facts.Database.IsKindOf(facts.MagicType(), "application/xml") &&
        facts.Database.IsKindOf(facts.MagicType(), ending.Kind.Mime))
      return Decision{facts.MagicType(), Witness::Content, Confidence::Likely};
    // The database's own name where it lists the type (video/MP2T).
    const std::string_view listed = facts.Database.NameOf(ending.Kind.Mime);
    return Decision{listed.empty() ? ending.Kind.Mime : listed, Witness::Name, Confidence::Likely};
  }
  return std::nullopt;
}

std::optional<Decision> LibmagicTextType(const Facts& facts) {
  if (!facts.LibmagicText || facts.Libmagic == TextType) return std::nullopt;
  // The database's telling rule may name a finer kind of it (an RSS feed,
  // which libmagic calls XML).
  const std::string_view found = facts.MagicType();
  if (facts.MagicPriority() >= TellingPriority && found != facts.Libmagic &&
      facts.Database.IsKindOf(found, facts.Libmagic))
    return Decision{found, Witness::Content, Confidence::Guess};
  // Its Lisp, which the database knows only by dialect.
  if (facts.Libmagic == "text/x-lisp") {
    if (const std::string_view dialect = DialectOf("lisp", facts.Sniffed); !dialect.empty())
      return Decision{dialect, Witness::Content, Confidence::Guess};
  }
  return Decision{facts.Libmagic, Witness::Magic, Confidence::Guess};
}

std::optional<Decision> TellingTextRule(const Facts& facts) {
  if (facts.Magic == nullptr || facts.MagicPriority() < TellingPriority || !facts.Text())
    return std::nullopt;
  return Decision{facts.MagicType(), Witness::Content, Confidence::Guess};
}

std::optional<Decision> CommentMarkOnText(const Facts& facts) {
  if (facts.Magic == nullptr || !facts.Text() || !facts.IsText(facts.MagicType()))
    return std::nullopt;
  return Decision{TextType, Witness::Text, Confidence::Guess};
}

std::optional<Decision> TextOrData(const Facts& facts) {
  return Decision{magic::ContentSniffer::WithoutMagic(facts.Sniffed), Witness::Text,
                  Confidence::Guess};
}

// The judge's rules, in order: the first that decides gives the type.
struct Rule {
  std::string_view Name;
  Decides Decide;
};
constexpr std::array<Rule, 29> Rules{{
    // The file system's kind of file: a directory, a pipe, a device, an
    // empty file, whatever the name says.
    {"kind of file", KindOfFile},
    // No bytes are no file type at all, whatever the name says.
    {"no bytes", NoBytes},
    // A container's directory names what it holds: an .xlsx is a spreadsheet
    // by its parts, not a ZIP.
    {"container directory", ContainerDirectory},
    // ELF's header tells a program from a library, an object file, a core.
    {"ELF header", ElfHeader},
    // A format's structure the database's magic misses or misnames: OpenPGP
    // packets, DER certificates, compiled terminfo, an ICC profile whose
    // size reads as an MPEG start, Lotus records, a cursor's directory.
    {"binary structure", BinaryStructure},
    // libmagic reads the whole file and knows more formats: its binary type
    // decides, unless the header's or the database's is a kind of it.
    {"libmagic binary type", LibmagicBinary},
    // A binary type the name claims, whose own signature holds on the head:
    // an ICC profile whose length reads as an MPEG start is a profile.
    {"name's own signature", NamesOwnSignature},
    // A firm signature of the header chain, or the database's finer kind of
    // it (an OpenDocument text is a kind of ZIP).
    {"firm header", FirmHeader},
    // The database's magic on bytes that are not text.
    {"binary signature", BinarySignature},
    // UTF-16 and UTF-32 text, with a byte-order mark or as ASCII with NULs.
    {"wide text", WideText},
    // A PEM text's first line names its kind: a key, a certificate request.
    {"PEM label", PemLabel},
    // An XML document's root element and its namespace.
    {"XML root element", XmlRootElement},
    // Text whose structure names it where the database reads a word: an X
    // bitmap, font metrics, a PO template, a DTD, SGML, a desktop entry, a
    // manual page, an OBJ model, a shell archive, a D module.
    {"text structure", TextStructure},
    // JSON by its top-level members (a notebook, GeoJSON, glTF), or
    // without a name by its syntax.
    {"JSON members", JsonMembers},
    // C++ in a header named .h; a nameless header by its include guard.
    {"C family", CFamily},
    // Without a name, values split by commas, semicolons or tabs.
    {"delimited text", DelimitedText},
    // .ts: an MPEG transport stream by its sync bytes, else TypeScript.
    {"ending of two kinds", TransportStreamOrTypeScript},
    // An editor's mode line ("-*- shell-script -*-"): the author's word on
    // the language, over a name that says only text, or none.
    {"mode line", EditorModeLine},
    // Where it was asked (the rules below are weak): the learned model.
    {"learned model", LearnedModel},
    // Text named as a binary format whose signature it lacks.
    {"text under a binary name", TextUnderBinaryName},
    // A script's "#!" line names its interpreter, whatever kind of text
    // the name claims.
    {"script line", ScriptLine},
    // Unknown binary data takes no text type and no type whose rules fail.
    {"name of binary data", NameOfBinaryData},
    // Text: the name's globs, a rule below priority 80 only choosing between
    // them (the desktop's readers do the same).
    {"name by the database", NameByDatabase},
    // Names the database lacks: whole names of ours, then the knowledge base
    // of endings.
    {"whole name", WholeNameOfOurs},
    {"ending in the knowledge base", EndingOfKnowledgeBase},
    // A nameless text: libmagic's kind of text, where asked.
    {"libmagic text type", LibmagicTextType},
    // A rule that names a language by more than a comment mark or a word.
    {"telling text rule", TellingTextRule},
    // A comment mark ("%", "//") or a word names no language alone.
    {"comment mark on text", CommentMarkOnText},
    // Nothing else spoke: text or binary data.
    {"text or data", TextOrData},
}};

// Per worker: the database's comments on the types it met.
std::string_view CommentOn(const magic::MimeDatabase& database, std::string_view mime) {
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  using Comments = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;
  thread_local const magic::MimeDatabase* of = nullptr;
  static PerThread<Comments>& perThread = *new PerThread<Comments>;
  Comments& comments = perThread.Get();
  if (of != &database) {
    comments.clear();
    of = &database;
  }
  auto found = comments.find(mime);
  if (found == comments.end()) {
    if (comments.size() > 4096) comments.clear();
    found = comments.emplace(mime, database.Comment(magic::DatabaseName(mime))).first;
  }
  return found->second;
}

// The description of the decided type: the database's comment, else the
// container's, our tables', or libmagic's own where its type was taken.
void Describe(const Facts& facts, Verdict& verdict) {
  verdict.Description.assign(CommentOn(facts.Database, verdict.Mime));
  if (verdict.Description.empty()) verdict.Description.assign(DescribeStructureType(verdict.Mime));
  if (!verdict.Description.empty()) return;
  if (verdict.Mime == EmptyFileType) {
    verdict.Description.assign("empty file");
    return;
  }
  if (verdict.Basis == Witness::Container) {
    verdict.Description.assign(facts.Of.ContainerDescription);
  } else if (const NamedKind* kind = KindOfWholeName(facts.Of.Name);
             kind && kind->Mime == verdict.Mime) {
    verdict.Description.assign(kind->Description);
  } else if (verdict.Basis == Witness::Magic && facts.Of.Magic) {
    verdict.Description.assign(facts.Of.Magic->Description);
  } else if (verdict.Basis == Witness::Model && facts.Of.Model) {
    verdict.Description.assign(facts.Of.Model->Description);
  }
  if (!verdict.Description.empty()) return;
  for (const EndingKind& ending : KindsOfEnding(facts.Of.Name)) {
    if (ending.Kind.Mime == verdict.Mime) {
      verdict.Description.assign(ending.Kind.Description);
      return;
    }
  }
  if (facts.Of.Magic && magic::DatabaseName(facts.Of.Magic->Mime) == verdict.Mime)
    verdict.Description.assign(facts.Of.Magic->Description);
}

// Each witness's type, where one put one forward that the verdict is not
// and is no kind of: the decided type first.
void ListCandidates(const Facts& facts, Verdict& verdict) {
  verdict.Candidates.clear();
  const auto disagrees = [&](std::string_view type) {
    return !type.empty() && type != UnknownType && type != TextType &&
           !facts.Database.Related(type, magic::DatabaseName(verdict.Mime));
  };
  const std::string_view header = HeaderType(facts);
  const std::string_view found = facts.MagicType();
  const std::string_view named = facts.NameCount > 0 ? facts.Names[0] : std::string_view();
  const std::string_view model = facts.Of.Model ? facts.Of.Model->Mime : std::string_view();
  const bool any = disagrees(header) || disagrees(facts.Of.ContainerMime) || disagrees(found) ||
                   disagrees(named) || disagrees(facts.Libmagic) || disagrees(model);
  if (!any) return;
  verdict.Candidates.push_back({verdict.Mime, verdict.Basis});
  const auto add = [&](std::string_view type, Witness by) {
    if (type.empty()) return;
    for (const Candidate& listed : verdict.Candidates) {
      if (listed.Mime == type) return;
    }
    verdict.Candidates.push_back({std::string(type), by});
  };
  add(facts.Of.ContainerMime, Witness::Container);
  add(header, Witness::Header);
  add(facts.Libmagic, Witness::Magic);
  add(found, Witness::Content);
  for (std::size_t i = 0; i < facts.NameCount; ++i) add(facts.Names[i], Witness::Name);
  if (model != TextType && model != UnknownType) add(model, Witness::Model);
}

// Whether a sure witness says the name misfits the decided type.
bool NameMisfitsType(const Facts& facts, const Decision& decision, std::string_view type) {
  if (decision.Sure != Confidence::Certain || facts.Of.Name.empty()) return false;
  // A name claims a content, which a directory, a pipe or an empty file has not.
  if (decision.By == Witness::Inode) return false;
  if (decision.NameRefused) return true;
  if (type == ZeroSizeType) return false;
  // A name whose ending stands for unrelated kinds (".mod": tracker music or
  // an object file) makes no claim firm enough to be wrong.
  for (std::size_t i = 1; i < facts.NameCount; ++i) {
    if (!facts.Database.Related(facts.Names[0], facts.Names[i])) return false;
  }
  if (decision.By == Witness::Container)
    return ContainerMisfitsName(facts.Database, type, facts.Of.Name);
  // A shared object named after a kind of source is its compiled form, as
  // the program that loads it names it (Guile's .go modules).
  if (type == "application/x-sharedlib" && facts.NameCount > 0) {
    bool onlySource = true;
    for (std::size_t i = 0; i < facts.NameCount; ++i) onlySource = onlySource && facts.NameText(i);
    if (onlySource) return false;
  }
  // The header chain's own endings for its format fit, though the database
  // may not list them (an Illustrator file is a PDF to the chain).
  if (NameFits(facts.Of.Header, facts.Of.Name) || EndingClaimsNoFormat(facts.Of.Name)) return false;
  // A type only the header chain knows, by the chain's own endings for it.
  if (!facts.Database.Knows(type))
    return NameMisfits(facts.Of.Header, facts.Of.Name) &&
           !facts.Database.TypesOfEnding(facts.Of.Name).empty();
  return magic::ContentMisfitsName(facts.Database, type, facts.Of.Name);
}

}  // namespace

TypeJudge::TypeJudge(const magic::MimeDatabase& database, const magic::ContentSniffer& sniffer)
    : database_(database), sniffer_(sniffer) {
  const std::vector<magic::MagicMatch>& matches = sniffer_.Magic().Matches();
  for (std::uint32_t index = 0; index < matches.size(); ++index)
    sections_[matches[index].Type].push_back(index);
}

std::span<const std::uint32_t> TypeJudge::SectionsOf(std::string_view type) const {
  const auto found = sections_.find(type);
  if (found == sections_.end()) return {};
  return found->second;
}

const TypeJudge& TypeJudge::System() {
  // Never destroyed, as what it stands on is not.
  static const TypeJudge& judge =
      *new TypeJudge(magic::MimeDatabase::System(), magic::ContentSniffer::System());
  return judge;
}

Verdict TypeJudge::Judge(const Evidence& evidence) const {
  Verdict verdict;
  Judge(evidence, verdict);
  return verdict;
}

void TypeJudge::Judge(const Evidence& evidence, Verdict& into) const {
  Facts facts{evidence, *this};
  facts.Sniffed = evidence.Head.substr(0, std::min(evidence.Head.size(), SniffLength));
  if (!facts.Sniffed.empty()) {
    facts.Magic = sniffer_.BestMatch(facts.Sniffed);
  }
  if (!evidence.Name.empty()) facts.NameCount = database_.TypesOfName(evidence.Name, facts.Names);
  for (std::size_t i = 0; i < facts.NameCount; ++i) {
    facts.Names[i] = database_.CanonicalOfLower(facts.Names[i]);
    facts.NameIsText[i] = database_.IsKindOf(facts.Names[i], TextType);
  }
  const Format* header = evidence.Header;
  if (header != nullptr && header->Strength != tarvolin::Evidence::Weak && !header->Mime.empty())
    facts.Header = database_.CanonicalOfLower(header->Mime);
  if (evidence.Magic && !SaysNothing(evidence.Magic->Mime)) {
    facts.Libmagic = database_.CanonicalOfLower(magic::DatabaseName(evidence.Magic->Mime));
    // On bytes that pass the text test, any answer of libmagic is a guess
    // from words (a C++ header's first line is a Sega Pico ROM to it).
    facts.LibmagicText = database_.IsKindOf(facts.Libmagic, TextType) || facts.Text();
  }

  Decision decision;
  std::string_view rule;
  for (const Rule& each : Rules) {
    if (const std::optional<Decision> decided = each.Decide(facts)) {
      decision = *decided;
      rule = each.Name;
      break;
    }
  }
  std::string_view type = decision.Mime;
  Witness basis = decision.By;
  // A directory that names only the family (a ZIP, a presentation) leaves
  // the name's finer kind of it standing, as likely, not sure, where the
  // directory could not have told it: a WebExtension named .xpi, a slide
  // show named .ppsx. A ZIP named .jar holds no JAR's markers.
  if (basis == Witness::Container) {
    for (std::size_t i = 0; i < facts.NameCount; ++i) {
      const std::string_view named = facts.Names[i];
      if (named == type) break;
      if (NameRefinesContainer(database_, type, named)) {
        type = named;
        basis = Witness::Name;
        decision.Sure = Confidence::Likely;
        break;
      }
    }
  }
  // The name refines a binary type it names a kind of: a ZIP named .docx.
  if (basis != Witness::Name && basis != Witness::Container && basis != Witness::Inode &&
      type != UnknownType && type != TextType && type != ZeroSizeType) {
    for (std::size_t i = 0; i < facts.NameCount; ++i) {
      const std::string_view named = facts.Names[i];
      if (named == type) break;
      if (database_.IsKindOf(named, type)) {
        type = named;
        basis = Witness::Name;
        break;
      }
    }
  }
  // libmagic's kind of text stands over plain text that no name claimed.
  if (facts.LibmagicText && type == TextType && basis != Witness::Name &&
      facts.Libmagic != TextType && database_.IsKindOf(facts.Libmagic, type)) {
    type = facts.Libmagic;
    basis = Witness::Magic;
  }
  into.Clear();
  into.Basis = basis;
  into.Sure = decision.Sure;
  into.Rule = rule;
  into.Mime.assign(type);
  Describe(facts, into);
  ListCandidates(facts, into);
  into.Mismatch = NameMisfitsType(facts, decision, type);
  into.MismatchBy = into.Mismatch ? basis : Witness::Header;
}

Verdict Judge(const Evidence& evidence) { return TypeJudge::System().Judge(evidence); }

void Judge(const Evidence& evidence, Verdict& into) { TypeJudge::System().Judge(evidence, into); }

}  // namespace tarvolin::verdict
