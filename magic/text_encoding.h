#pragma once

#include <cstddef>
#include <string_view>

namespace tarvolin::magic {

// How far into a file its character set is judged, as file(1) judges it.
inline constexpr std::size_t TextEncodingLength = std::size_t{64} * 1024;

// The character set a file's start is written in, by the names file(1)
// prints after "charset=": "us-ascii", "utf-8" (with or without its byte
// order mark), "utf-7", "utf-16le" and "utf-16be", "utf-32le" and
// "utf-32be" (after their byte order marks), "iso-8859-1" (bytes A0 to FF
// besides ASCII), "unknown-8bit" (80 to 9F as well), "ebcdic"; "binary"
// for anything else, an empty file among them. Bytes is the file's start,
// cut at TextEncodingLength; a UTF-8 character cut by that end is not
// UTF-8, as file(1) judges it.
std::string_view TextEncoding(std::string_view bytes);

}  // namespace tarvolin::magic
