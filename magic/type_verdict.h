#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvolin::magic {

// Which evidence gave a file its type: a firm header verdict, the database's
// magic on the file's start, its name, libmagic, only the text-or-binary test
// on its bytes, or a container's own directory (which the scan reads).
enum class TypeBasis : std::uint8_t { Header, Content, Name, Magic, Text, Container, Inode };
std::string_view BasisName(TypeBasis basis);

// Whether a file's first bytes are binary data for the name's sake: they
// hold a zero byte, are not all zero bytes, and are not text of 16 or 32
// bits a character (whose zero bytes fall at every other or three of every
// four places).
bool HoldsBinaryData(std::string_view head);

}  // namespace tarvolin::magic
