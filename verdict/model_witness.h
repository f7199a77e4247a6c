#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/content_model.h"
#include "verdict/verdict.h"

namespace tarvolin::magic {
class MimeDatabase;
}

namespace tarvolin::verdict {

// Whether a verdict the rules reached leaves the type open or weak enough
// to ask the learned model: plain text, unknown bytes, a guess, witnesses in
// conflict. Never a firm header, a container's directory, a strong binary
// signature or libmagic's binary type, nor a file without bytes.
bool RulesLeaveTypeOpen(const Verdict& verdict);

// The model's answer as a witness: its label, the type it stands for in the
// shared MIME database's names where the database has one, the type's
// description, and the score. Its strings are its own.
struct ModelWitness {
  std::string Label;
  std::string Mime;
  std::string Description;
  float Score = 0;
  bool IsText = false;
  std::string_view Endings;  // the label's usual endings, from the knowledge base
};

// The database's name for the type of a label of the model's knowledge
// base: the knowledge base's MIME type when the database knows it (by its
// own name for it), else the one type the database gives the label's usual
// endings (text for a text label, binary for a binary one), else the
// knowledge base's type as it is.
std::string ModelMime(const magic::MimeDatabase& database, const model::ContentType& type);

// The witness for a prediction, its type in Database's names.
ModelWitness WitnessOf(const magic::MimeDatabase& database, const model::Prediction& prediction);
// The same in the system database's names.
ModelWitness WitnessOf(const model::Prediction& prediction);

}  // namespace tarvolin::verdict
