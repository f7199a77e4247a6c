#pragma once

#include <string>
#include <string_view>

#include "container/byte_source.h"
#include "container/zip_directory.h"

namespace tarvolin::container {

// What a ZIP is, by the names in its directory and, where they decide it,
// the content of one small entry: the stored "mimetype" of OpenDocument and
// EPUB, or the "[Content_Types].xml" of an Office Open XML package. The MIME
// name returned is a constant, or one held in Declared (a "mimetype" entry's).
std::string_view NameZip(ByteSource& source, const ZipDirectory& directory, std::string& declared);

}  // namespace tarvolin::container
