/*
 * Decides whether a row's test holds on the sampled header and gives decoders bounds-checked
 * reads. Text probes look at Sample and byte probes at HexText, so the two must describe the same
 * bytes. Reads past the end give zero or an empty view, so decoders need no length checks of their
 * own.
 */
#include "identify/header/chain.h"

#include "common/ascii_case.h"

namespace tarvolin::header {

bool TextAt(std::string_view text, std::size_t offset, std::string_view literal) {
  // Subtracting after the first check keeps a huge offset from wrapping round, as offset plus size
  // could.
  if (offset > text.size() || literal.size() > text.size() - offset) return false;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    if (LowerAscii(text[offset + i]) != LowerAscii(literal[i])) return false;
  }
  return true;
}

bool Holds(const Probe& probe, const HeaderState& state) {
  if (probe.Kind == ProbeKind::Text) return TextAt(state.Sample, probe.Offset, probe.Pattern);
  // Byte k of the sample is characters 3k and 3k+1 of HexText.
  const std::string_view hex = state.HexText;
  const std::size_t start = 3 * probe.Offset;
  if (start > hex.size() || probe.Pattern.size() > hex.size() - start) return false;
  return hex.substr(start, probe.Pattern.size()) == probe.Pattern;
}

bool Holds(const Test& test, const HeaderState& state) {
  if (test.Custom != nullptr) return test.Custom(state);
  const bool any = test.How == Test::Combination::Any;
  for (std::size_t i = 0; i < test.Count; ++i) {
    // Any stops at the first probe that holds, All and Single at the first that fails.
    if (Holds(test.Probes[i], state) == any) return any;
  }
  return !any && test.Count > 0;
}

unsigned ByteAt(std::string_view text, std::size_t offset) {
  return offset < text.size() ? static_cast<unsigned char>(text[offset]) : 0U;
}

unsigned WordAt(std::string_view text, std::size_t offset) {
  return ByteAt(text, offset) + 256U * ByteAt(text, offset + 1);
}

std::string_view CharactersAt(std::string_view text, std::size_t offset, std::size_t count) {
  if (offset >= text.size()) return {};
  return text.substr(offset, count);
}

void AppendHeaderLine(HeaderContext& run, std::string_view line) {
  run.HeaderLines.AppendLine(line);
}

}  // namespace tarvolin::header
