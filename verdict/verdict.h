#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin::verdict {

// The witnesses a type can come from. The names are the ones records print
// ("basis" in JSON and CSV).
enum class Witness : std::uint8_t {
  Header,     // a firm verdict of the header chain
  Container,  // a container's own directory (ZIP, OLE2, tar)
  Content,    // the shared MIME database's magic on the file's start
  Name,       // the file's name: its globs, or our own tables of whole names
  Magic,      // libmagic, where it was asked
  Model,      // the learned content model, where it was asked
  Text,       // only the text-or-binary test on the bytes
  Inode,      // the file system's kind of file: a directory, a pipe, a device, an empty file
};
std::string_view WitnessName(Witness witness);

// How sure a verdict is.
enum class Confidence : std::uint8_t {
  Certain,  // a strong witness, uncontradicted by another strong one
  Likely,   // good evidence, but not a signature
  Guess,    // weak evidence only
};
std::string_view ConfidenceName(Confidence confidence);

// A type a witness put forward.
struct Candidate {
  std::string Mime;
  Witness By = Witness::Text;
};

// The judge's verdict on one file.
struct Verdict {
  std::string Mime;         // the database's own name for the type
  std::string Description;  // the type's description, never empty where it has one
  Witness Basis = Witness::Text;
  Confidence Sure = Confidence::Guess;
  // The rule of the judge's list that decided, as one short name.
  std::string_view Rule;
  // Where witnesses disagree, what each put forward, best first; empty where
  // they agree.
  std::vector<Candidate> Candidates;

  // The name misfits the type, by a witness that is sure.
  bool Mismatch = false;
  Witness MismatchBy = Witness::Header;

  void Clear() {
    Mime.clear();
    Description.clear();
    Basis = Witness::Text;
    Sure = Confidence::Guess;
    Rule = {};
    Candidates.clear();
    Mismatch = false;
    MismatchBy = Witness::Header;
  }
};

}  // namespace tarvolin::verdict
