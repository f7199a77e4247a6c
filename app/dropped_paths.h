#pragma once

#include <optional>
#include <string>

class QMimeData;

namespace tarvolin {

// The first local file of a drop (a text/uri-list), as the bytes of its path:
// a file: URL on this machine, its percent-escapes undone byte for byte, so a
// name that is not valid UTF-8 still names its file. Remote URLs and file:
// URLs of another host are passed over; nothing when none is left.
std::optional<std::string> FirstLocalPath(const QMimeData& data);

}  // namespace tarvolin
