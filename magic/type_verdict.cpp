#include "magic/type_verdict.h"

#include <algorithm>
#include <array>

#include "magic/name_claims.h"

namespace tarvolin::magic {

namespace {

// libmagic's answers that say nothing of what the content is.
bool SaysNothing(std::string_view type) { return type.empty() || type == UnknownType; }

// libmagic's names for no bytes at all.
bool SaysEmpty(std::string_view type) {
  return type == "application/x-empty" || type == "inode/x-empty";
}

}  // namespace

bool HoldsBinaryData(std::string_view head) {
  if (head.find('\0') == std::string_view::npos) return false;
  // Nothing but zero bytes is no data of any kind: a file set aside, not filled.
  if (head.find_first_not_of('\0') == std::string_view::npos) return false;
  // The zero bytes at each place of four, over the first 512 bytes.
  const std::size_t length = std::min<std::size_t>(head.size(), 512) / 4 * 4;
  if (length == 0) return true;
  std::array<std::size_t, 4> zeros{};
  for (std::size_t i = 0; i < length; ++i) zeros[i % 4] += head[i] == '\0';
  const std::size_t column = length / 4;
  const auto mostly = [&](std::size_t place) { return zeros[place] * 10 >= column * 9; };
  const auto seldom = [&](std::size_t place) { return zeros[place] * 10 <= column; };
  const bool utf16 = (mostly(1) && mostly(3) && seldom(0) && seldom(2)) ||
                     (mostly(0) && mostly(2) && seldom(1) && seldom(3));
  const bool utf32 = (seldom(0) && mostly(1) && mostly(2) && mostly(3)) ||
                     (mostly(0) && mostly(1) && mostly(2) && seldom(3));
  return !utf16 && !utf32;
}

std::string_view BasisName(TypeBasis basis) {
  switch (basis) {
    case TypeBasis::Header:
      return "header";
    case TypeBasis::Content:
      return "content";
    case TypeBasis::Name:
      return "name";
    case TypeBasis::Magic:
      return "magic";
    case TypeBasis::Container:
      return "container";
    case TypeBasis::Text:
      break;
  }
  return "text";
}

TypeJudge::TypeJudge(const MimeDatabase& database, const ContentSniffer& sniffer)
    : database_(database), sniffer_(sniffer) {
  const std::vector<MagicMatch>& matches = sniffer_.Magic().Matches();
  for (std::uint32_t index = 0; index < matches.size(); ++index)
    magicOfType_[matches[index].Type].push_back(index);
}

const TypeJudge& TypeJudge::System() {
  // Never destroyed, as what it stands on is not.
  static const TypeJudge& judge = *new TypeJudge(MimeDatabase::System(), ContentSniffer::System());
  return judge;
}

TypeVerdict TypeJudge::OfContent(std::string_view headerMime, std::string_view head) const {
  TypeVerdict verdict;
  const std::string_view found = sniffer_.MagicType(head);
  if (!headerMime.empty()) {
    verdict = {database_.CanonicalOfLower(headerMime), TypeBasis::Header};
    // The database may know the header's format in finer kinds.
    if (!found.empty() && found != verdict.Mime && database_.IsKindOf(found, verdict.Mime))
      verdict = {found, TypeBasis::Content};
  } else if (!found.empty()) {
    verdict = {found, TypeBasis::Content};
  } else {
    verdict = {ContentSniffer::WithoutMagic(head), TypeBasis::Text};
  }
  return verdict;
}

bool TypeJudge::NearlyHolds(std::string_view type, std::string_view head) const {
  const auto sections = magicOfType_.find(type);
  if (sections == magicOfType_.end()) return false;
  const DatabaseMagic& magic = sniffer_.Magic();
  for (const std::uint32_t index : sections->second) {
    const MagicMatch& match = magic.Matches()[index];
    for (std::uint32_t at = match.FirstRule; at < match.EndRule;
         at += 1 + magic.Rule(at).Descendants) {
      const MagicRule& rule = magic.Rule(at);
      const std::string_view value = magic.Value(rule);
      const std::string_view mask = magic.Mask(rule);
      // Short values say too little, and a window search has no one place.
      if (value.size() < 4 || rule.RangeLength != 1 || rule.Start + value.size() > head.size())
        continue;
      std::size_t same = 0;
      for (std::size_t i = 0; i < value.size(); ++i) {
        const auto keep = static_cast<unsigned char>(mask.empty() ? '\xFF' : mask[i]);
        same += ((head[rule.Start + i] ^ value[i]) & keep) == 0;
      }
      if (same * 2 >= value.size()) return true;
    }
  }
  return false;
}

TypeVerdict TypeJudge::WithName(const TypeVerdict& current, std::string_view fileName,
                                std::string_view head) const {
  if (fileName.empty() || current.Mime == ZeroSizeType) return current;
  MimeDatabase::NameTypes types;
  const std::size_t count = database_.TypesOfName(fileName, types);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view named = database_.CanonicalOfLower(types[i]);
    if (named == current.Mime) return current;
    if (!database_.IsKindOf(named, current.Mime)) continue;
    // Bytes that are no PNG, named .png, stay unknown.
    if (current.Mime == UnknownType && magicOfType_.contains(named) && !NearlyHolds(named, head))
      continue;
    return {named, TypeBasis::Name};
  }
  return current;
}

TypeVerdict TypeJudge::WithMagic(const TypeVerdict& current, std::string_view magicMime) const {
  if (SaysNothing(magicMime)) return current;
  const std::string_view theirs = database_.CanonicalOfLower(DatabaseName(magicMime));
  // The same type: said as libmagic spells it, as file(1) prints it.
  if (theirs == current.Mime) return {magicMime, current.Basis};
  // No bytes: said as file(1) says it.
  if (current.Mime == ZeroSizeType || SaysEmpty(magicMime))
    return current.Mime == ZeroSizeType && SaysEmpty(magicMime)
               ? TypeVerdict{magicMime, current.Basis}
               : current;
  // Ours is finer.
  if (database_.IsKindOf(current.Mime, theirs)) return current;
  // libmagic reads the whole file and knows more formats: where it is finer,
  // or says another thing than the bare fallbacks or the database's magic, it
  // wins.
  return {magicMime, TypeBasis::Magic};
}

bool TypeJudge::Misfits(const TypeVerdict& content, std::string_view fileName) const {
  if (content.Mime == ZeroSizeType) return false;
  if (content.Mime == UnknownType && content.Basis == TypeBasis::Text) {
    // Binary bytes under a name that claims only text.
    const std::vector<std::string> claims = database_.TypesOfEnding(fileName);
    if (claims.empty()) return false;
    for (const std::string& claimed : claims) {
      if (!database_.IsKindOf(claimed, TextType)) return false;
    }
    return true;
  }
  return ContentMisfitsName(database_, content.Mime, fileName);
}

}  // namespace tarvolin::magic
