#pragma once

#include <string_view>

#include "magic/mime_database.h"

namespace tarvolin::magic {

// The shared MIME database's name for a type libmagic spells otherwise
// (its "text/x-shellscript" is the database's "application/x-shellscript");
// any other type as it is.
std::string_view DatabaseName(std::string_view libmagicType);

// True when a file's content, as libmagic types it (ContentType), is
// unrelated to every MIME type its name's ending claims in the shared MIME
// database: none is the other, an alias of it or a kind of it. A name that
// claims nothing never misfits, and neither does content libmagic cannot
// type (unknown data, no bytes at all, plain text of no known kind, a type
// the database does not know). Nor does text that libmagic takes for one kind
// of text under a name that claims another (C for C++, HTML for JSON): it
// tells those apart by words it finds, which ordinary text is full of.
bool ContentMisfitsName(const MimeDatabase& database, std::string_view contentType,
                        std::string_view fileName);

}  // namespace tarvolin::magic
