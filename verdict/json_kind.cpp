#include "verdict/json_kind.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvolin::verdict {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
}

// The string at the start of Text (which starts with its quote), without
// the quotes and as written; Text then starts after it. False where it does
// not end in Text.
bool TakeString(std::string_view& text, std::string_view& string) {
  for (std::size_t quote = text.find('"', 1); quote != std::string_view::npos;
       quote = text.find('"', quote + 1)) {
    // A quote after an odd run of backslashes is escaped.
    std::size_t backslashes = 0;
    while (text[quote - 1 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 != 0) continue;
    string = text.substr(1, quote - 1);
    text.remove_prefix(quote + 1);
    return true;
  }
  return false;
}

// The bytes that shape JSON: others are skipped a run at a time.
constexpr std::array<bool, 256> Structural = [] {
  std::array<bool, 256> table{};
  for (const char c : std::string_view("\"{}[],")) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

// Calls Each(key, value) for the members of the object Text starts with,
// Value running to the end of Text, until Each returns true (then true) or
// the object or the text ends (false).
template <typename Each>
bool AnyMember(std::string_view text, Each each) {
  SkipBlanks(text);
  if (!text.starts_with('{')) return false;
  text.remove_prefix(1);
  int depth = 0;
  bool key = true;
  while (!text.empty()) {
    std::size_t skip = 0;
    while (skip < text.size() && !Structural[static_cast<unsigned char>(text[skip])]) ++skip;
    text.remove_prefix(skip);
    if (text.empty()) break;
    const char c = text.front();
    if (c == '"') {
      std::string_view string;
      if (!TakeString(text, string)) return false;
      if (depth == 0 && key) {
        SkipBlanks(text);
        if (!text.starts_with(':')) return false;
        text.remove_prefix(1);
        SkipBlanks(text);
        if (each(string, text)) return true;
        key = false;
      }
      continue;
    }
    if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (depth-- == 0) return false;
    } else if (c == ',' && depth == 0) {
      key = true;
    }
    text.remove_prefix(1);
  }
  return false;
}

// The string a value starts with; empty for any other value.
std::string_view StringValue(std::string_view value) {
  std::string_view string;
  return value.starts_with('"') && TakeString(value, string) ? string : std::string_view();
}

// A notebook's cells: an array whose first object has a "cell_type".
bool HoldsCells(std::string_view value) {
  if (!value.starts_with('[')) return false;
  value.remove_prefix(1);
  return AnyMember(value,
                   [](std::string_view key, std::string_view) { return key == "cell_type"; });
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number Text starts with, as JSON writes it; Text then starts after
// it. False where it is none, or is cut by the end (then Cut).
bool TakeNumber(std::string_view& text, bool& cut) {
  std::size_t at = text.starts_with('-') ? 1 : 0;
  // Digits at At, one at least; else the number is none, or cut short.
  const auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    cut = at == text.size();
    return at > start;
  };
  if (!digits()) return false;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!digits()) return false;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!digits()) return false;
  }
  text.remove_prefix(at);
  return true;
}

}  // namespace

bool HoldsJson(std::string_view head, bool whole) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  SkipBlanks(head);
  if (!head.starts_with('{') && !head.starts_with('[')) return false;
  // What the text may hold next.
  enum class Next : std::uint8_t { Value, ValueOrClose, Key, KeyOrClose, Colon, CommaOrClose };
  std::array<char, 64> open{};  // the closing bracket of each level
  std::size_t depth = 0;
  Next next = Next::Value;
  for (;;) {
    SkipBlanks(head);
    if (head.empty()) return !whole;
    const char c = head.front();
    const bool value = next == Next::Value || next == Next::ValueOrClose;
    if ((c == '}' || c == ']') &&
        (next == Next::ValueOrClose || next == Next::KeyOrClose || next == Next::CommaOrClose)) {
      if (depth == 0 || open[depth - 1] != c) return false;
      head.remove_prefix(1);
      if (--depth == 0) {
        SkipBlanks(head);
        return head.empty();
      }
      next = Next::CommaOrClose;
    } else if (c == ',' && next == Next::CommaOrClose) {
      head.remove_prefix(1);
      next = open[depth - 1] == '}' ? Next::Key : Next::Value;
    } else if (c == ':' && next == Next::Colon) {
      head.remove_prefix(1);
      next = Next::Value;
    } else if (c == '"' && (value || next == Next::Key || next == Next::KeyOrClose)) {
      std::string_view string;
      if (!TakeString(head, string)) return !whole;
      next = value ? Next::CommaOrClose : Next::Colon;
    } else if ((c == '{' || c == '[') && value) {
      if (depth == open.size()) return false;
      open[depth++] = c == '{' ? '}' : ']';
      head.remove_prefix(1);
      next = c == '{' ? Next::KeyOrClose : Next::ValueOrClose;
    } else if (value && (c == '-' || IsDigit(c))) {
      bool cut = false;
      if (!TakeNumber(head, cut)) return cut && !whole;
      next = Next::CommaOrClose;
    } else if (value && (c == 't' || c == 'f' || c == 'n')) {
      const std::string_view word = c == 't' ? "true" : c == 'f' ? "false" : "null";
      if (!head.starts_with(word)) return !whole && word.starts_with(head);
      head.remove_prefix(word.size());
      next = Next::CommaOrClose;
    } else {
      return false;
    }
  }
}

std::string_view KindOfJson(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  SkipBlanks(head);
  if (!head.starts_with('{')) return {};
  std::string_view kind;
  AnyMember(head, [&](std::string_view key, std::string_view value) {
    if (key == "nbformat" || (key == "cells" && HoldsCells(value))) {
      kind = "application/x-ipynb+json";
    } else if (key == "type") {
      const std::string_view type = StringValue(value);
      if (type == "FeatureCollection" || type == "Feature" || type == "GeometryCollection")
        kind = "application/geo+json";
    } else if (key == "asset" && AnyMember(value, [](std::string_view inner, std::string_view) {
                 return inner == "version";
               })) {
      kind = "model/gltf+json";
    }
    return !kind.empty();
  });
  return kind;
}

}  // namespace tarvolin::verdict
