#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "analysis/analysis_view.h"

class QListWidget;

namespace tarvolin {

class ExtensionLabel;

// The three outputs as the analysis wrote them, in its 8-bit character set:
// what the window shows, and what copying the result takes, whatever the
// widgets have made of the texts.
struct ShownResult {
  std::vector<std::string> HeaderLines;
  std::string ExtensionText;
  std::vector<std::string> DumpRows;
};

// The window's results: the header list, the extension text and the dump are
// widgets, the busy pointer is the application's wait cursor, and a failure
// is a message box.
class WindowView final : public AnalysisView {
 public:
  using MessageShower = std::function<void(const QString&)>;

  WindowView(QListWidget& headerList, ExtensionLabel& extensionText, QListWidget& dump,
             MessageShower showMessage);
  ~WindowView() override;

  const ShownResult& Result() const { return result_; }
  // Empties the extension text, the header list and the dump, in that order.
  void ClearOutputs();

  void ClearHeaderLines() override;
  void AppendHeaderLine(std::string_view line) override;
  void SetExtensionText(std::string_view text) override;
  void ClearDumpRows() override;
  void AppendDumpRow(std::string_view row) override;
  void ShowBusyPointer() override;
  void ShowDefaultPointer() override;
  void ShowFailure(std::string_view description) override;

 private:
  QListWidget& headerList_;
  ExtensionLabel& extensionText_;
  QListWidget& dump_;
  MessageShower showMessage_;
  ShownResult result_;
  // Whether the wait cursor is ours to restore, so the override stack stays
  // balanced whatever order the calls come in.
  bool busy_ = false;
};

// An analysis text (Windows-1252 bytes) as Qt text, one UTF-16 unit a byte.
QString FromWindows1252(std::string_view bytes);

}  // namespace tarvolin
