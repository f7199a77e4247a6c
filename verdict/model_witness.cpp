#include "verdict/model_witness.h"

#include <string>

#include "common/ascii_case.h"
#include "magic/mime_database.h"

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

std::string ModelMime(const magic::MimeDatabase& database, const model::ContentType& type) {
  std::string given = LowerAscii(type.Mime);
  if (!given.empty() && database.Knows(given)) return std::string(database.CanonicalOfLower(given));
  // The knowledge base spells some types its own way (application/x-rust,
  // text/x-golang): the database's type for the label's endings, where they
  // name one alone.
  std::string found;
  std::string_view endings = type.Endings;
  while (!endings.empty()) {
    const std::size_t space = endings.find(' ');
    const std::string_view ending = endings.substr(0, space);
    endings = space == std::string_view::npos ? std::string_view() : endings.substr(space + 1);
    const std::vector<std::string> claims = database.TypesOfEnding("file." + std::string(ending));
    if (claims.size() != 1) continue;
    const std::string_view claimed = database.CanonicalOfLower(claims[0]);
    if (database.IsKindOf(claimed, "text/plain") != type.IsText) continue;
    if (found.empty()) found.assign(claimed);
    if (found != claimed) return given;
  }
  return found.empty() ? given : found;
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
