#include "verdict/container_claims.h"

#include <string>
#include <vector>

#include "container/container_types.h"
#include "magic/name_claims.h"

namespace tarvolin::verdict {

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
