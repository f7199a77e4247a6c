#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/dump.h"

namespace tarvolin {

// Where an analysis puts its results. Each front-end implements it: the window
// maps it onto its widgets, the command line collects it. Lines are byte
// strings in the window's 8-bit character set (see charset.h).
class AnalysisView {
 public:
  virtual ~AnalysisView() = default;

  // The header lines.
  virtual void ClearHeaderLines() = 0;
  virtual void AppendHeaderLine(std::string_view line) = 0;
  // The extension text.
  virtual void SetExtensionText(std::string_view text) = 0;
  // The eight dump rows.
  virtual void ClearDumpRows() = 0;
  virtual void AppendDumpRow(std::string_view row) = 0;
  // The dump of a sample of DumpedBytes bytes, whose HexText is given: by
  // default its eight rows appended in turn. A view that writes the rows
  // elsewhere may keep the sample instead and make them from it.
  virtual void ShowDumpOf(std::string_view sample, std::string_view hexText) {
    PrintableChars printableText;
    WritePrintableText(sample, printableText);
    DumpRowText row;
    for (int r = 0; r < DumpRows; ++r) {
      WriteDumpRow(hexText, {printableText.data(), printableText.size()}, r, row);
      AppendDumpRow({row.data(), row.size()});
    }
  }

  virtual void ShowBusyPointer() = 0;
  virtual void ShowDefaultPointer() = 0;
  // A modal message box with the failure's description, OK only.
  virtual void ShowFailure(std::string_view description) = 0;
};

// Keeps everything an analysis did, for tests and the command line.
class RecordingView : public AnalysisView {
 public:
  std::vector<std::string> HeaderLines;
  std::string ExtensionText;
  std::vector<std::string> DumpRows;
  std::vector<std::string> Failures;
  bool Busy = false;

  void ClearHeaderLines() override { HeaderLines.clear(); }
  void AppendHeaderLine(std::string_view line) override { HeaderLines.emplace_back(line); }
  void SetExtensionText(std::string_view text) override { ExtensionText = text; }
  void ClearDumpRows() override { DumpRows.clear(); }
  void AppendDumpRow(std::string_view row) override { DumpRows.emplace_back(row); }
  void ShowBusyPointer() override { Busy = true; }
  void ShowDefaultPointer() override { Busy = false; }
  void ShowFailure(std::string_view description) override { Failures.emplace_back(description); }
};

}  // namespace tarvolin
