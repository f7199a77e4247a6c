#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>

#include "analysis/analysis_state.h"
#include "analysis/file_access.h"
#include "app/form1_design.h"
#include "app/second_opinion.h"
#include "magic/magic_library.h"

class QAction;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tarvolin {

class DumpDelegate;
class RulerLabel;
class Shape;
class WindowView;

// What the window starts from.
struct Form1Setup {
  // The command-line text (bytes as given); empty for the browse layout.
  std::string CommandLine;
  // Where Drive1, Dir1 and File1 start: an absolute directory.
  std::string CurrentDirectory;
  // Drive1's entries, "/" first.
  std::vector<std::string> Drives;
  // Shows one message; by default a modal message box (see message_box.h).
  std::function<void(const QString&)> ShowMessage;
};

// The one window. Its controls carry their control names as object names
// ("List1", "Label7", "Drive1", ...). Constructing it runs Form_Load, so with
// a command line the file is analysed before the window is shown.
class Form1 final : public QMainWindow {
 public:
  explicit Form1(Form1Setup setup);
  ~Form1() override;

  const AnalysisState& State() const { return state_; }
  // The window's outer size as the current layout designs it.
  TwipSize OuterSize() const { return outer_; }
  // The directories Dir1 and File1 show.
  const std::string& Dir1Path() const { return dir1Path_; }
  const std::string& File1Path() const { return file1Path_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateControls();
  void CreateMenu();
  void SetColoursAndFonts();
  void SetTabOrder();
  void ConnectEvents();
  void AddConveniences();
  void StartBrowsing();

  void Form_Load();
  void Form_Activate();
  void Drive1_Change();
  void Dir1_Open(QListWidgetItem* item);
  void Dir1_Change();
  void Combo1_Click();
  void Combo1_KeyDown(int key);
  void File1_Click();
  void Command2_Click();
  void quit_Click();
  void about_Click();

  void ClearOutputs();
  // Runs AnalyzeFile and shows the new result from its first line.
  void RunAnalysis();
  // libmagic's description as the tooltip of List1, its lines and Label7;
  // an empty one takes it away.
  void ShowSecondOpinion(const QString& description);
  // The conveniences around the designed window: a dropped file or
  // directory, F5 and Backspace.
  void OpenDropped(const std::string& path);
  void RereadLists();
  void OpenParent();
  bool InBrowseLayout() const;
  // Moves Dir1 to Directory; Dir1_Change follows when that changes it.
  // Throws BrowseFailure, leaving Dir1 as it was, when it cannot be read.
  void MoveDir1(const std::string& directory);
  void ApplyPattern();
  void RefreshFile1();
  // The request File1 receives on activation and after "&Open": it takes the
  // keyboard focus, so the arrow keys walk through the files at once.
  void File1_Request();

  QRect ToPixels(const TwipRect& rect) const;
  void Place(std::string_view control, const TwipRect& rect);
  void SetOuterSize(TwipSize size);
  void Centre();
  void ArrangeDump();

  Form1Setup setup_;
  AnalysisState state_;
  // The head is as long as libmagic wants, for the tooltips' second opinion.
  PosixFileAccess files_{magic::MagicHeadLength};
  SecondOpinion secondOpinion_;
  std::unique_ptr<WindowView> view_;
  TwipSize outer_ = BrowseOuterSize;

  std::string dir1Path_;
  std::string file1Path_;
  std::string file1Pattern_ = "*.*";
  bool activated_ = false;
  // A mouse press on File1 that selected an entry has analysed it already;
  // the click that ends the press must not do it again.
  bool file1Pressed_ = false;
  bool file1SelectedByPress_ = false;

  QWidget* client_ = nullptr;
  Shape* shape1_ = nullptr;
  Shape* shape2_ = nullptr;
  QLabel* label4_ = nullptr;
  QLabel* label5_ = nullptr;
  QLabel* label6_ = nullptr;
  QLabel* label7_ = nullptr;
  QLabel* label8_ = nullptr;
  QLabel* label9_ = nullptr;
  RulerLabel* label1_ = nullptr;
  QComboBox* drive1_ = nullptr;
  QListWidget* dir1_ = nullptr;
  QListWidget* file1_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QListWidget* list1_ = nullptr;
  QListWidget* list2_ = nullptr;
  DumpDelegate* dumpDelegate_ = nullptr;
  QPushButton* command2_ = nullptr;
  QAction* quit_ = nullptr;
  QAction* about_ = nullptr;
};

}  // namespace tarvolin
