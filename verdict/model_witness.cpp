#include "verdict/model_witness.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/ascii_case.h"
#include "magic/mime_database.h"
#include "magic/name_claims.h"
#include "verdict/name_kinds.h"

namespace tarvolin::verdict {

bool RulesLeaveTypeOpen(const Verdict& verdict) {
  const std::string_view mime = verdict.Mime;
  if (mime == "application/x-zerosize" || mime == "application/x-empty" || mime == "inode/x-empty")
    return false;
  // A sure witness other than the text test: a header, a container's
  // directory, a signature, libmagic's binary type.
  if (verdict.Sure == Confidence::Certain && verdict.Basis != Witness::Text) return false;
  return verdict.Sure == Confidence::Guess || verdict.Basis == Witness::Text ||
         mime == "text/plain" || mime == "application/octet-stream" || !verdict.Candidates.empty();
}

namespace {

// The knowledge base calls many languages only "text/plain" (Lua, Kotlin,
// C#, awk), which the database knows finer by their endings.
bool SaysNoKind(std::string_view type) { return type == "text/plain"; }

// How the label's endings are read for a type.
enum class Endings : std::uint8_t {
  // All that name one type must agree: a type of the knowledge base's own
  // spelling may be of a language whose ending others share (Prolog's .pl).
  Agreeing,
  // The first that names one type decides (Haskell's .hs over literate
  // Haskell's .lhs), where the knowledge base said nothing finer.
  FirstNaming,
  // The first, the label's own, alone.
  First,
};

// The one type the database gives the label's endings, read as Reading
// says, of the label's text-ness; empty where they name none, or types at
// odds.
std::string TypeOfEndings(const magic::MimeDatabase& database, const model::ContentType& type,
                          Endings reading) {
  std::string found;
  std::string_view endings = type.Endings;
  while (!endings.empty()) {
    const std::size_t space = endings.find(' ');
    const std::string_view ending = endings.substr(0, space);
    endings = space == std::string_view::npos || reading == Endings::First
                  ? std::string_view()
                  : endings.substr(space + 1);
    std::vector<std::string> claims = database.TypesOfEnding("file." + std::string(ending));
    // Our own table of endings the database lacks (.gemspec).
    const NamedKind* own = claims.empty() ? KindOfOwnEnding(ending) : nullptr;
    if (own != nullptr && own->Text == type.IsText && !SaysNoKind(own->Mime))
      claims.emplace_back(own->Mime);
    if (claims.size() != 1) continue;
    std::string claimed = database.Knows(claims[0]) ? database.Canonical(claims[0]) : claims[0];
    if (database.IsKindOf(claimed, "text/plain") != type.IsText) continue;
    if (reading != Endings::Agreeing) return claimed;
    if (found.empty()) found = claimed;
    if (found != claimed) return {};
  }
  return found;
}

}  // namespace

std::string ModelMime(const magic::MimeDatabase& database, const model::ContentType& type) {
  // The knowledge base shares some of libmagic's spellings (font/sfnt).
  const std::string_view given = magic::DatabaseName(type.Mime);
  const bool known = !given.empty() && database.Knows(given);
  std::string canonical = known ? database.Canonical(given) : std::string(given);
  if (known && !SaysNoKind(canonical)) {
    // The label's own ending may name a finer kind ("ipynb": JSON to the
    // knowledge base, a notebook to the database; "cpp": C, C++ to it).
    // Every type is a kind of binary data, which says nothing of the label.
    if (canonical == "application/octet-stream") return canonical;
    std::string finer = TypeOfEndings(database, type, Endings::First);
    if (!finer.empty() && finer != canonical && database.IsKindOf(finer, canonical)) return finer;
    return canonical;
  }
  // A label named after a whole name of ours ("gemfile": Ruby).
  if (const NamedKind* whole = KindOfWholeName(type.Label); whole && whole->Text == type.IsText)
    return std::string(whole->Mime);
  // The knowledge base spells some types its own way (application/x-rust,
  // text/x-golang) or says only "text": the database's type for the label's
  // endings, where they name one.
  std::string found =
      TypeOfEndings(database, type, known ? Endings::FirstNaming : Endings::Agreeing);
  if (!found.empty()) return found;
  // A type the database lacks keeps the knowledge base's spelling (text/x-R):
  // MIME types compare without regard to case.
  return canonical;
}

ModelWitness WitnessOf(const model::Prediction& prediction) {
  return WitnessOf(magic::MimeDatabase::System(), prediction);
}

ModelWitness WitnessOf(const magic::MimeDatabase& database, const model::Prediction& prediction) {
  ModelWitness witness;
  witness.Label.assign(prediction.Label);
  witness.Score = prediction.Score;
  if (prediction.Type == nullptr) return witness;
  witness.IsText = prediction.Type->IsText;
  witness.Endings = prediction.Type->Endings;
  witness.Mime = ModelMime(database, *prediction.Type);
  witness.Description = database.Knows(witness.Mime) ? database.Comment(witness.Mime) : "";
  if (witness.Description.empty()) witness.Description.assign(prediction.Type->Description);
  return witness;
}

}  // namespace tarvolin::verdict
