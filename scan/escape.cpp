#include "scan/escape.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "analysis/charset.h"
#include "analysis/dump.h"
#include "common/terminal_safe.h"

namespace tarvolin::scan {

namespace {

constexpr char HexDigits[] = "0123456789abcdef";
constexpr char32_t Invalid = InvalidCodePoint;
constexpr auto IsControl = IsControlCharacter;

void AppendEscapedByte(std::string& out, const char* prefix, unsigned value) {
  out += prefix;
  out += HexDigits[(value >> 4) & 0xF];
  out += HexDigits[value & 0xF];
}

// Bytes that stand for themselves inside a JSON string: printable ASCII but
// the quote and the backslash. Runs of them are copied whole.
constexpr std::array<bool, 256> PlainInJson = [] {
  std::array<bool, 256> plain{};
  for (unsigned b = 0x20; b < 0x7F; ++b) plain[b] = b != '"' && b != '\\';
  return plain;
}();

// Bytes that a terminal shows as they are and TerminalSafe keeps: printable
// ASCII but the backslash, which is the escape of the line form.
constexpr std::array<bool, 256> PlainOnTerminal = [] {
  std::array<bool, 256> plain{};
  for (unsigned b = 0x20; b < 0x7F; ++b) plain[b] = b != '\\';
  return plain;
}();

// The length of the run of plain bytes at Text[i].
std::size_t PlainRun(std::string_view text, std::size_t i, const std::array<bool, 256>& plain) {
  std::size_t end = i;
  while (end < text.size() && plain[static_cast<unsigned char>(text[end])]) ++end;
  return end - i;
}

// True when none of the eight bytes of Word needs escaping: all are printable
// ASCII but the backslash, and, unless QuoteIsPlain, the quote. (Each test
// sets a byte's high bit where the byte is what it looks for.)
bool AllPlain(std::uint64_t word, bool quoteIsPlain) {
  constexpr std::uint64_t Ones = 0x0101010101010101;
  constexpr std::uint64_t Highs = 0x8080808080808080;
  const auto hasZero = [](std::uint64_t v) { return ((v - Ones) & ~v & Highs) != 0; };
  if ((word & Highs) != 0) return false;                            // 80 to FF
  if ((((word - Ones * 0x20) & ~word & Highs)) != 0) return false;  // below 20
  if (hasZero(word ^ (Ones * 0x7F)) || hasZero(word ^ (Ones * '\\'))) return false;
  return quoteIsPlain || !hasZero(word ^ (Ones * '"'));
}

// True when the whole text stands for itself, as AllPlain tells: most paths,
// names and header lines, which are then copied as they are.
bool AllPlainText(std::string_view text, bool quoteIsPlain) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (!AllPlain(word, quoteIsPlain)) return false;
  }
  const std::array<bool, 256>& plain = quoteIsPlain ? PlainOnTerminal : PlainInJson;
  return PlainRun(text, i, plain) == text.size() - i;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  if (AllPlainText(utf8, false)) {
    out += utf8;
    out += '"';
    return;
  }
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t plain = PlainRun(utf8, i, PlainInJson);
    out.append(utf8, i, plain);
    i += plain;
    if (i == utf8.size()) break;
    const std::size_t start = i;
    const char32_t cp = NextCodePoint(utf8, i);
    if (cp == '"') {
      out += "\\\"";
    } else if (cp == '\\') {
      out += "\\\\";
    } else if (cp == Invalid) {
      out += "\xEF\xBF\xBD";
    } else if (IsControl(cp)) {
      AppendEscapedByte(out, "\\u00", static_cast<unsigned>(cp));
    } else if (IsBidiControl(cp)) {
      AppendEscapedByte(out, "\\u", static_cast<unsigned>(cp >> 8));
      AppendEscapedByte(out, "", static_cast<unsigned>(cp & 0xFF));
    } else {
      out.append(utf8, start, i - start);
    }
  }
  out += '"';
}

std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t start = i;
    if (NextCodePoint(bytes, i) == Invalid) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(bytes, start, i - start);
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::uint64_t word = 0;
    if (i + 8 <= bytes.size()) std::memcpy(&word, bytes.data() + i, 8);
    if (i + 8 <= bytes.size() && (word & 0x8080808080808080) == 0) {
      i += 8;  // eight ASCII bytes
    } else if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
    } else if (NextCodePoint(bytes, i) == Invalid) {
      return false;
    }
  }
  return true;
}

void AppendBase64(std::string& out, std::string_view bytes) {
  constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const auto group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) << 16 |
                                                  static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                                  static_cast<unsigned char>(bytes[i + 2]));
    for (int shift = 18; shift >= 0; shift -= 6) out += Alphabet[(group >> shift) & 0x3F];
  }
  const std::size_t left = bytes.size() - i;
  if (left == 0) return;
  std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) << 16);
  if (left == 2) group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1]) << 8);
  out += Alphabet[(group >> 18) & 0x3F];
  out += Alphabet[(group >> 12) & 0x3F];
  out += left == 2 ? Alphabet[(group >> 6) & 0x3F] : '=';
  out += '=';
}

void AppendTerminalSafe(std::string& out, std::string_view text) {
  tarvolin::AppendTerminalSafe(out, text);
}

std::string TerminalSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendTerminalSafe(out, text);
  return out;
}

namespace {

// What each of the 256 bytes becomes, made once from the functions above so
// that the fast paths cannot drift from them. No entry is longer than six
// characters ("\u009d").
struct Fragment {
  std::array<char, 8> Text{};
  std::uint8_t Size = 0;
};
using ByteTable = std::array<Fragment, 256>;

template <typename Convert>
ByteTable MakeByteTable(Convert convert) {
  ByteTable table;
  for (unsigned b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const std::string text = convert(DecodeWindows1252(std::string_view(&c, 1)));
    table[b].Size =
        static_cast<std::uint8_t>(text.copy(table[b].Text.data(), table[b].Text.size()));
  }
  return table;
}

// Every byte becomes its entry, copied as a whole eight-character block into
// room on the stack, the end then moving on by the entry's size; eight bytes
// that are all plain are copied as they are at once. The text goes through
// in stretches that the room holds whatever their bytes.
void AppendThroughTable(std::string& out, std::string_view bytes, const ByteTable& table,
                        bool quoteIsPlain) {
  if (AllPlainText(bytes, quoteIsPlain)) {
    out += bytes;
    return;
  }
  constexpr std::size_t Stretch = 128;
  char room[Stretch * sizeof(Fragment::Text)];
  for (std::size_t from = 0; from < bytes.size(); from += Stretch) {
    const std::string_view stretch = bytes.substr(from, Stretch);
    char* next = room;
    std::size_t i = 0;
    for (; i + 8 <= stretch.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, stretch.data() + i, 8);
      if (AllPlain(word, quoteIsPlain)) {
        std::memcpy(next, stretch.data() + i, 8);
        next += 8;
        continue;
      }
      for (std::size_t k = i; k < i + 8; ++k) {
        const Fragment& fragment = table[static_cast<unsigned char>(stretch[k])];
        std::memcpy(next, fragment.Text.data(), sizeof(Fragment::Text));
        next += fragment.Size;
      }
    }
    for (; i < stretch.size(); ++i) {
      const Fragment& fragment = table[static_cast<unsigned char>(stretch[i])];
      std::memcpy(next, fragment.Text.data(), sizeof(Fragment::Text));
      next += fragment.Size;
    }
    out.append(room, static_cast<std::size_t>(next - room));
  }
}

const ByteTable& JsonWindows1252() {
  static const ByteTable table = MakeByteTable([](std::string_view utf8) {
    std::string quoted;
    AppendJsonString(quoted, utf8);
    return quoted.substr(1, quoted.size() - 2);
  });
  return table;
}

}  // namespace

void AppendJsonWindows1252(std::string& out, std::string_view bytes) {
  out += '"';
  AppendThroughTable(out, bytes, JsonWindows1252(), false);
  out += '"';
}

void AppendJsonDump(std::string& out, std::string_view sample) {
  // What each byte puts in its row: its hex pair and a space, and the JSON
  // text of the character the dump shows for it.
  struct Cell {
    std::array<char, 4> Hex;
    Fragment Shown;
  };
  static const std::array<Cell, 256> cells = [] {
    const ByteTable& json = JsonWindows1252();
    std::array<Cell, 256> made{};
    for (unsigned b = 0; b < 256; ++b) {
      const std::string hex = HexTextOf(std::string(1, static_cast<char>(b)));
      PrintableChars shown;
      WritePrintableText(std::string(1, static_cast<char>(b)), shown);
      made[b].Hex = {hex[0], hex[1], hex[2], ' '};
      made[b].Shown = json[static_cast<unsigned char>(shown[0])];
    }
    return made;
  }();
  // A row: the quote, its label, ": ", sixteen hex pairs with the halves'
  // bars, "| ", at most six characters for each byte's character, the quote.
  constexpr std::size_t Row = 1 + 4 + 3 * 16 + 1 + 16 * sizeof(Fragment::Text) + 1;
  char room[2 + DumpRows * (Row + 2)];
  char* next = room;
  *next++ = '[';
  for (int r = 0; r < DumpRows; ++r) {
    if (r > 0) {
      std::memcpy(next, ", ", 2);
      next += 2;
    }
    // The labels are the decimal 10 x r, which read as the rows' hex offsets.
    const char label[5] = {'"', static_cast<char>('0' + r), '0', ':', ' '};
    std::memcpy(next, label, sizeof label);
    next += sizeof label;
    const auto* bytes =
        reinterpret_cast<const unsigned char*>(sample.data()) + std::ptrdiff_t{16} * r;
    char* const pairs = next;
    for (int k = 0; k < 16; ++k) {
      std::memcpy(next, cells[bytes[k]].Hex.data(), 4);
      next += 3;
    }
    pairs[23] = '|';
    pairs[47] = '|';
    *next++ = ' ';
    for (int k = 0; k < 16; ++k) {
      const Fragment& shown = cells[bytes[k]].Shown;
      std::memcpy(next, shown.Text.data(), sizeof(Fragment::Text));
      next += shown.Size;
    }
    *next++ = '"';
  }
  *next++ = ']';
  out.append(room, static_cast<std::size_t>(next - room));
}

void AppendTerminalWindows1252(std::string& out, std::string_view bytes) {
  // A control shows as the byte of the file it came from (the five bytes
  // Windows-1252 leaves undefined decode to the C1 control of that value).
  static const ByteTable table = MakeByteTable([](std::string_view utf8) {
    std::size_t end = 0;
    const char32_t cp = NextCodePoint(utf8, end);
    if (!IsControl(cp)) return TerminalSafe(utf8);
    std::string escaped;
    AppendEscapedByte(escaped, "\\x", static_cast<unsigned>(cp));
    return escaped;
  });
  AppendThroughTable(out, bytes, table, true);
}

void AppendTerminalCells(std::string& out, std::string_view bytes) {
  static const ByteTable table = MakeByteTable([](std::string_view utf8) {
    std::size_t end = 0;
    const char32_t cp = NextCodePoint(utf8, end);
    // The character column is no record to decode, so a backslash is a
    // backslash there.
    return IsControl(cp) ? std::string("\xC2\xB7") : std::string(utf8);
  });
  AppendThroughTable(out, bytes, table, true);
}

}  // namespace tarvolin::scan
