#pragma once

#include <string>
#include <string_view>

namespace tarvolin::scan {

// A JSON string literal, quotes included, of UTF-8 text. Control characters
// (below 20, 7F and the C1 controls 80 to 9F) are written as \u00XX, and the
// bidirectional embeddings, overrides and isolates as \u20XX.
void AppendJsonString(std::string& out, std::string_view utf8);

// Raw bytes as UTF-8, each invalid byte becoming U+FFFD.
std::string ValidUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

// Bytes in standard Base64 (RFC 4648, with padding), without quotes.
void AppendBase64(std::string& out, std::string_view bytes);

// UTF-8 text made safe to print on a terminal, in a form that decodes back
// to exactly its bytes: the characters a terminal would interpret (below 20,
// 7F, the C1 controls), the bidirectional embeddings, overrides and isolates
// (U+202A to U+202E, U+2066 to U+2069) and bytes that are not valid UTF-8
// become \xNN, one for each of their bytes, and a backslash becomes \\.
std::string TerminalSafe(std::string_view text);
void AppendTerminalSafe(std::string& out, std::string_view text);

// Windows-1252 text as a JSON string literal, quotes included: the same as
// AppendJsonString of its UTF-8 decoding, at one table look-up a byte.
void AppendJsonWindows1252(std::string& out, std::string_view bytes);

// The JSON array of the dump's eight rows of a sample of DumpedBytes bytes:
// what AppendJsonWindows1252 gives for each row the dump makes of it, written
// in one pass over the bytes.
void AppendJsonDump(std::string& out, std::string_view sample);

// Windows-1252 text decoded and made safe for a terminal, as TerminalSafe of
// its UTF-8 decoding would, at one table look-up a byte, except that a
// control shows as the byte it came from.
void AppendTerminalWindows1252(std::string& out, std::string_view bytes);

// Windows-1252 text for a column of a terminal: every character keeps one
// cell, and the ones a terminal would act on show as a middle dot.
void AppendTerminalCells(std::string& out, std::string_view bytes);

}  // namespace tarvolin::scan
