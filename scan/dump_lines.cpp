/*
 * Turns the held sample into text rows when they are first read.
 */
#include "scan/dump_lines.h"

namespace tarvolin::scan {

void DumpLines::MakeRows() const {
  if (sample_.empty()) return;
  WriteHexText(sample_, hexText_);
  PrintableChars printableText;
  WritePrintableText(sample_, printableText);
  DumpRowText row;
  rows_.clear();
  for (int r = 0; r < DumpRows; ++r) {
    WriteDumpRow(hexText_, {printableText.data(), printableText.size()}, r, row);
    rows_.push_back({row.data(), row.size()});
  }
  // An empty sample_ makes size() count rows_ and later calls return.
  sample_.clear();
}

}  // namespace tarvolin::scan
