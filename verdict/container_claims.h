#pragma once

#include <string_view>

#include "magic/mime_database.h"

namespace tarvolin::verdict {

// A container's Type against what a file name's ending claims, by the
// database: unrelated to every claim, or, for a type the database does not
// list, no claim is one of its ancestors. A JAR named .zip fits (a JAR is a
// kind of ZIP); a Word document named .xlsx does not. A name with the type's
// own ending fits at once.
bool ContainerMisfitsName(const magic::MimeDatabase& names, std::string_view type,
                          std::string_view fileName);

// A name's type Named that stands over Type, the family a container's
// directory named: a kind of it that the directory cannot tell (a kind the
// container's table does not hold), or one whose files the
// directory does not always mark (a WebExtension carries no marker of an
// add-on; some writers give a slide show the presentation's main part).
bool NameRefinesContainer(const magic::MimeDatabase& names, std::string_view type,
                          std::string_view named);

}  // namespace tarvolin::verdict
