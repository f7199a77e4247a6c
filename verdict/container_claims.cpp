#include "verdict/container_claims.h"

#include <array>
#include <string>
#include <vector>

#include "container/container_types.h"
#include "magic/name_claims.h"

namespace tarvolin::verdict {

namespace {

// Kinds a directory names only by markers that not every file of them holds:
// the family it names, and the kind a name may give instead.
struct UnmarkedKind {
  std::string_view Family;
  std::string_view Kind;
};

constexpr std::array UnmarkedKinds{
    // A WebExtension holds a manifest.json, as much else does.
    UnmarkedKind{"application/zip", "application/x-xpinstall"},
    // Office Open XML: some writers give a template or a slide show the main
    // part of the document it is made from.
    UnmarkedKind{"application/vnd.openxmlformats-officedocument.presentationml.presentation",
                 "application/vnd.openxmlformats-officedocument.presentationml.slideshow"},
    UnmarkedKind{"application/vnd.openxmlformats-officedocument.presentationml.presentation",
                 "application/vnd.openxmlformats-officedocument.presentationml.template"},
    UnmarkedKind{"application/vnd.ms-powerpoint.presentation.macroEnabled.12",
                 "application/vnd.ms-powerpoint.slideshow.macroEnabled.12"},
    UnmarkedKind{"application/vnd.ms-powerpoint.presentation.macroEnabled.12",
                 "application/vnd.ms-powerpoint.template.macroEnabled.12"},
    UnmarkedKind{"application/vnd.openxmlformats-officedocument.wordprocessingml.document",
                 "application/vnd.openxmlformats-officedocument.wordprocessingml.template"},
    UnmarkedKind{"application/vnd.ms-word.document.macroEnabled.12",
                 "application/vnd.ms-word.template.macroEnabled.12"},
    UnmarkedKind{"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                 "application/vnd.openxmlformats-officedocument.spreadsheetml.template"},
    UnmarkedKind{"application/vnd.ms-excel.sheet.macroEnabled.12",
                 "application/vnd.ms-excel.template.macroEnabled.12"},
    // StarOffice's templates whose mimetype entry names the document's type.
    UnmarkedKind{"application/vnd.sun.xml.writer", "application/vnd.sun.xml.writer.template"},
};

}  // namespace

bool NameRefinesContainer(const magic::MimeDatabase& names, std::string_view type,
                          std::string_view named) {
  for (const UnmarkedKind& kind : UnmarkedKinds)
    if (kind.Family == type && kind.Kind == named) return true;
  // A kind the directory tells by its markers it would have named.
  return container::FindContainerType(named) == nullptr && names.IsKindOf(named, type);
}

bool ContainerMisfitsName(const magic::MimeDatabase& names, std::string_view type,
                          std::string_view fileName) {
  const container::ContainerType* entry = container::FindContainerType(type);
  if (entry && container::NamedByOwnEnding(*entry, fileName)) return false;
  if (names.Knows(type)) return magic::ContentMisfitsName(names, type, fileName);
  // A type the database does not list (a wheel, a WAR) fits only a name
  // that claims one of its ancestors: a wheel named .zip fits, a wheel named
  // .docx does not, though a .docx is a ZIP too.
  const std::vector<std::string> claims = names.TypesOfEnding(fileName);
  if (claims.empty() || !entry || entry->Parent.empty()) return false;
  std::string_view parent = entry->Parent;
  while (!names.Knows(parent)) {
    const container::ContainerType* next = container::FindContainerType(parent);
    if (!next || next->Parent.empty()) return false;
    parent = next->Parent;
  }
  for (const std::string& claimed : claims)
    if (names.IsKindOf(parent, claimed)) return false;
  return true;
}

}  // namespace tarvolin::verdict
