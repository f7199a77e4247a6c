#pragma once

#include <optional>
#include <string>

#include <QString>

#include "app/model_asker.h"
#include "magic/magic_library.h"
#include "verdict/verdict.h"

namespace tarvolin {

// What the window knows of a file's type beyond the designed result: the
// judge's verdict, and each witness's own answer it was judged from.
struct TypeDetails {
  // The file as the run was given it.
  std::string Path;
  verdict::Verdict Verdict;
  // The header chain's type and whether it is firm (a signature) or weak;
  // empty where no header test holds or the format has no type.
  std::string HeaderMime;
  bool HeaderFirm = false;
  // What a container's own directory says; empty for none.
  std::string ContainerMime;
  std::string ContainerDescription;
  // libmagic's answer, where it gave one.
  std::optional<magic::MagicVerdict> Magic;
  // The learned content model's answer, where it was asked: where the rules
  // leave the judge no more than a guess.
  using ModelAnswer = tarvolin::ModelAnswer;
  std::optional<ModelAnswer> Model;
};

// "PNG image (image/png), certain, by the header"
QString TypeSummary(const TypeDetails& details);

// What a screen reader hears of the header list after its own description:
// the type with its confidence, and the model's answer with its score where
// it was asked.
QString SpokenType(const TypeDetails& details);

// What copying the result adds after the dump: the type, libmagic's line
// and the path, each under a caption of its own, as the result's parts are.
QString CopiedType(const TypeDetails& details);

// The "Details" box: every witness's answer, the candidates where the
// witnesses disagree, the rule that decided and the mismatch.
QString DetailsText(const TypeDetails& details);

}  // namespace tarvolin
