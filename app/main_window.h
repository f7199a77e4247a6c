#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>

#include "analysis/analysis_state.h"
#include "analysis/file_access.h"
#include "app/background_work.h"
#include "app/browsing.h"
#include "app/model_asker.h"
#include "app/result_text.h"
#include "app/second_opinion.h"
#include "app/type_details.h"
#include "app/window_design.h"
#include "magic/magic_library.h"

class QAction;
class QDragEnterEvent;
class QDragMoveEvent;
class QDragLeaveEvent;
class QDropEvent;
class QUrl;
class QComboBox;
class QLabel;
class QListView;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tarvolin {

class DumpDelegate;
class ExtensionLabel;
class FileListModel;
class RulerLabel;
class Shape;
class WindowView;

// How long the window waits for an analysis before it goes on without it: a
// few frames, far longer than a file on a working disk takes.
inline constexpr std::chrono::milliseconds DefaultPatience{50};

// What the window starts from.
struct MainWindowSetup {
  // The command-line text (bytes as given); empty for the browse layout.
  std::string CommandLine;
  // Where the drive, directory and file lists start: an absolute directory.
  std::string CurrentDirectory;
  // The drive list's entries, "/" first.
  std::vector<std::string> Drives;
  // Shows one message; by default a modal message box (see message_box.h).
  std::function<void(const QString&)> ShowMessage;
  // How long the window waits for an analysis before it goes on without it,
  // showing the busy pointer until the result comes (see background_work.h).
  std::chrono::milliseconds Patience = DefaultPatience;
  // Makes the file access of one analysis; by default files on disk, whose
  // open file libmagic reads after the run for the second opinion.
  std::function<std::unique_ptr<FileAccess>()> OpenFiles;
  // How long the window waits for a directory listing before it goes on
  // without it; by default as long as for an analysis, and never less than
  // DefaultPatience.
  std::optional<std::chrono::milliseconds> ListingPatience = std::nullopt;
  // Asks a yes-or-no question (the warning before opening a file whose
  // name misfits it); by default a warning box. True goes on.
  std::function<bool(const QString&)> Confirm = {};
  // Hands a URL to the desktop (a file to its default program, a folder to
  // the file manager); by default QDesktopServices.
  std::function<void(const QUrl&)> OpenUrl = {};
  // Reads one directory for the lists, on a thread of its own (see
  // browsing.h).
  using Lister = std::function<std::shared_ptr<const DirectoryListing>(
      const std::string&, const std::shared_ptr<const DirectoryListing>&)>;
  Lister ListDirectory = ReadListing;
  // The browse layout's first directory, CurrentDirectory, as ReadAhead
  // began to read it before the window was made (before Qt even starts, so
  // that a large folder is read meanwhile); without it the window begins
  // that read itself, first thing.
  std::shared_future<std::shared_ptr<const DirectoryListing>> FirstListing = {};
};

// Reads Directory with List on a thread of its own; what it gives, or
// throws, is the future's.
std::shared_future<std::shared_ptr<const DirectoryListing>> ReadAhead(
    const std::string& directory, const MainWindowSetup::Lister& list = ReadListing);

// The one window. Its controls carry their designed names as object names
// ("List1", "Label7", "Drive1", ...), by which tests and tools find them; the
// members are named by what the controls show. Constructing it runs
// LoadWindow, so with a command line the file is analysed before the window
// is shown.
class MainWindow final : public QMainWindow {
 public:
  explicit MainWindow(MainWindowSetup setup);
  ~MainWindow() override;

  const AnalysisState& State() const { return state_; }
  // The window's outer size as the current layout designs it.
  TwipSize OuterSize() const { return outer_; }
  // The directories the directory list and the file list show.
  const std::string& DirectoryPath() const { return directoryPath_; }
  const std::string& FileListPath() const { return fileListPath_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateControls();
  void CreateMenu();
  void SetColoursAndFonts();
  void DescribeControls();
  void MarkFocus();
  void SetTabOrder();
  void ConnectEvents();
  void AddConveniences();
  void StartBrowsing();
  void OpenStartDirectory();

  void LoadWindow();
  void FirstActivation();
  void MountChosen();
  void OpenDirectoryEntry(QListWidgetItem* item);
  void DirectoryChanged(const std::vector<std::string>& files);
  void ApplyChosenPattern();
  void PatternKeyPressed(int key);
  void FileChosen();
  void SwitchToBrowsing();
  void Quit();
  void ShowAbout();

  void ClearOutputs();
  // Runs AnalyzeFile on a copy of the state, in the background, and shows
  // the new result from its first line.
  void RunAnalysis();
  struct AnalysisOutcome;
  void ShowAnalysis(const AnalysisOutcome& outcome);
  // The tooltips of the header list and its lines (the records' type, then
  // libmagic's description) and of the extension text (the description);
  // empty texts take them away.
  void ShowSecondOpinion(const QString& type, const QString& description);
  // The conveniences around the designed window: a dropped file or
  // directory, F5 and Backspace.
  void OpenDropped(const std::string& path);
  void AnalyseDropped(const std::string& path);
  // The caption of the compact layout: "Tarvolin " and the path.
  void ShowCaptionOf(const std::string& path);
  void RereadLists();
  // F5 found the directory shown deleted: says so, and moves to the nearest
  // directory above it that exists.
  void LeaveVanishedDirectory();
  void OpenParent();
  // Shift+F10: the context menu of the control with the keyboard focus.
  void OpenContextMenuOfFocus();
  // The type of the file shown, for those who cannot see the tooltips: in
  // the header list's description for a screen reader, in the copied
  // result, and in the "Details" box.
  void ShowTypeDetails(std::optional<TypeDetails> details);
  void ShowDetailsBox();
  // The file list's own commands, on the file selected: its default
  // program (after a warning when its name misfits its type), and its
  // folder in the file manager.
  void AddFileCommands();
  void OpenWithDefaultProgram();
  void ShowInFolder();
  bool InBrowseLayout() const;
  // Reads Directory in the background (see background_work.h), then calls
  // Listed with what it holds, or Failed with the system's description when
  // it cannot be read, both on the window's thread. A newer listing makes an
  // unfinished one stale.
  using Listed = std::function<void(const DirectoryEntries&)>;
  using Failed = std::function<void(const QString&)>;
  void ListDirectory(const std::string& directory, Listed listed, Failed failed);
  // Moves the directory list to Directory; DirectoryChanged follows when that
  // changes it, then Moved. When the directory cannot be read the list stays
  // as it was and Failed is told why.
  void MoveDirectoryList(const std::string& directory, Failed failed,
                         std::function<void()> moved = {});
  void ApplyPattern();
  // Reads the file list's directory again and lists its files.
  void RefillFileList();
  // Lists Files afresh, keeping the file shown selected without analysing it
  // again.
  void RefillKeepingSelection(const std::vector<std::string>& files);
  // Lists those of Files that match the pattern.
  void ShowFiles(const std::vector<std::string>& files);
  // What the file list is asked for on activation and after "&Open": it takes
  // the keyboard focus, so the arrow keys walk through the files at once.
  void FocusFileList();
  // The selected row of the file list, or -1; selecting one makes it current.
  int SelectedFileRow() const;
  void SelectFileRow(int row);

  QRect ToPixels(const TwipRect& rect) const;
  void Place(std::string_view control, const TwipRect& rect);
  void SetOuterSize(TwipSize size);
  void Centre();
  void ArrangeDump();
  ResultFonts OutputFonts() const;

  MainWindowSetup setup_;
  AnalysisState state_;
  BackgroundWork* analyses_ = nullptr;
  // The learned model's answers, asked after a result is shown; each
  // question has a ticket, and only the last one's answer is taken.
  std::unique_ptr<ModelAsker> models_;
  std::uint64_t modelTicket_ = 0;
  std::shared_ptr<SecondOpinion> secondOpinion_ = std::make_shared<SecondOpinion>();
  std::unique_ptr<WindowView> view_;
  TwipSize outer_ = BrowseOuterSize;

  BackgroundWork* listings_ = nullptr;
  // The last listing read, given to the next read of the same directory.
  std::shared_ptr<const DirectoryListing> listing_;
  // The browse layout's first directory, read while the window builds
  // itself, for the first listing of it to take.
  std::string aheadDirectory_;
  std::shared_future<std::shared_ptr<const DirectoryListing>> ahead_;
  std::string directoryPath_;
  std::string fileListPath_;
  std::string filePattern_ = "*.*";
  bool activated_ = false;
  bool browsingStarted_ = false;
  // A mouse press on the file list that selected an entry has analysed it already;
  // the click that ends the press must not do it again.
  bool fileListPressed_ = false;
  bool fileSelectedByPress_ = false;

  QWidget* client_ = nullptr;
  Shape* identificationFrame_ = nullptr;
  Shape* dumpFrame_ = nullptr;
  QLabel* patternCaption_ = nullptr;
  QLabel* dumpTitle_ = nullptr;
  QLabel* extensionCaption_ = nullptr;
  ExtensionLabel* extensionText_ = nullptr;
  QLabel* identificationTitle_ = nullptr;
  QLabel* headerCaption_ = nullptr;
  RulerLabel* ruler_ = nullptr;
  QLabel* driveCaption_ = nullptr;
  QComboBox* driveList_ = nullptr;
  QListWidget* directoryList_ = nullptr;
  QListView* fileList_ = nullptr;
  FileListModel* fileModel_ = nullptr;
  QComboBox* patternBox_ = nullptr;
  QListWidget* headerList_ = nullptr;
  QListWidget* dump_ = nullptr;
  DumpDelegate* dumpDelegate_ = nullptr;
  QPushButton* openButton_ = nullptr;
  QAction* quitCommand_ = nullptr;
  QAction* detailsCommand_ = nullptr;
  QAction* openCommand_ = nullptr;
  QAction* showCommand_ = nullptr;
  // Drawn over the window while something that can be dropped is dragged
  // over it.
  QWidget* dropHighlight_ = nullptr;
  // What the window knows of the type of the file shown; empty while none is.
  std::optional<TypeDetails> details_;
  QAction* aboutCommand_ = nullptr;
};

}  // namespace tarvolin
