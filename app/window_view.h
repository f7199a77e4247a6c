#pragma once

#include <functional>

#include <QString>

#include "analysis/analysis_view.h"

class QLabel;
class QListWidget;

namespace tarvolin {

// The window's results: List1, Label7 and List2 are widgets, the busy pointer
// is the application's wait cursor, and a failure is a message box.
class WindowView final : public AnalysisView {
 public:
  using MessageShower = std::function<void(const QString&)>;

  WindowView(QListWidget& list1, QLabel& label7, QListWidget& list2, MessageShower showMessage);
  ~WindowView() override;

  void ClearHeaderLines() override;
  void AppendHeaderLine(std::string_view line) override;
  void SetExtensionText(std::string_view text) override;
  void ClearDumpRows() override;
  void AppendDumpRow(std::string_view row) override;
  void ShowBusyPointer() override;
  void ShowDefaultPointer() override;
  void ShowFailure(std::string_view description) override;

 private:
  QListWidget& list1_;
  QLabel& label7_;
  QListWidget& list2_;
  MessageShower showMessage_;
  // Whether the wait cursor is ours to restore, so the override stack stays
  // balanced whatever order the calls come in.
  bool busy_ = false;
};

// An analysis text (Windows-1252 bytes) as Qt text.
QString FromWindows1252(std::string_view bytes);

}  // namespace tarvolin
