#include "app/form1.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>

#include "analysis/analysis_run.h"
#include "analysis/dump.h"
#include "app/browse_lists.h"
#include "app/browsing.h"
#include "app/copy_commands.h"
#include "app/crisp_frames.h"
#include "app/dropped_paths.h"
#include "app/dump_display.h"
#include "app/file_pattern.h"
#include "app/message_box.h"
#include "app/mounts.h"
#include "app/result_text.h"
#include "app/shape.h"
#include "app/window_icon.h"
#include "app/window_view.h"
#include "version.h"

namespace tarvolin {

namespace {

QColor ToColor(Rgb rgb) { return QColor(rgb.Red, rgb.Green, rgb.Blue); }

void SetColours(QWidget& widget, std::initializer_list<QPalette::ColorRole> backgrounds,
                std::initializer_list<QPalette::ColorRole> texts, Rgb background, Rgb text) {
  QPalette palette = widget.palette();
  for (QPalette::ColorRole role : backgrounds) palette.setColor(role, ToColor(background));
  for (QPalette::ColorRole role : texts) palette.setColor(role, ToColor(text));
  widget.setPalette(palette);
}

// "MS Sans Serif" and "Courier New" stand for the system's own sans-serif and
// fixed-pitch fonts.
QFont WindowFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSizeF(FontPoints);
  return font;
}

QFont FixedFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSizeF(FontPoints);
  return font;
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  // Opaque, so a frame's title hides the frame's line behind it.
  label->setAutoFillBackground(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Texts are shown as they stand, never read as markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

QListWidget* AddList(QWidget* parent, const char* name) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setUniformItemSizes(true);
  return list;
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

Form1::Form1(Form1Setup setup) : setup_(std::move(setup)) {
  if (!setup_.ShowMessage) {
    setup_.ShowMessage = [this](const QString& text) { ShowMessageBox(this, text); };
  }
  setObjectName(QStringLiteral("Form1"));
  // A fixed single border: minimise and close, no maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Tarvolin v" TARVOLIN_SHORT_VERSION " 32-bit"));
  setWindowIcon(WindowIcon());
  setFont(WindowFont());

  CreateMenu();
  CreateControls();
  SetColoursAndFonts();
  SetTabOrder();
  for (const LayoutPlacement& control : LayoutControls) Place(control.Control, control.Browse);
  for (const Placement& control : BrowsingControls) Place(control.Control, control.Rect);
  SetOuterSize(BrowseOuterSize);
  view_ = std::make_unique<WindowView>(*list1_, *label7_, *list2_, setup_.ShowMessage);
  StartBrowsing();
  ConnectEvents();
  AddConveniences();
  Form_Load();
}

Form1::~Form1() = default;

void Form1::CreateMenu() {
  // The commands stay in the window, never in a desktop-wide menu bar: the
  // window's height is designed with them.
  menuBar()->setNativeMenuBar(false);
  // Two direct commands, no drop-down menus.
  quit_ = menuBar()->addAction(QStringLiteral("&Quit"));
  quit_->setObjectName(QStringLiteral("quit"));
  about_ = menuBar()->addAction(QStringLiteral("&About"));
  about_->setObjectName(QStringLiteral("about"));
}

void Form1::CreateControls() {
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("Form1Client"));
  client_->setAutoFillBackground(true);
  setCentralWidget(client_);

  // Made first, so they lie beneath everything else: the frames' titles cover
  // their top lines.
  shape1_ = new Shape(client_);
  shape1_->setObjectName(QStringLiteral("Shape1"));
  shape2_ = new Shape(client_);
  shape2_->setObjectName(QStringLiteral("Shape2"));

  label1_ = new RulerLabel(QString::fromLatin1(DumpRuler.data(), DumpRuler.size()), client_);
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->setAutoFillBackground(true);
  label4_ = AddLabel(client_, "Label4", QStringLiteral("Display files of type:"));
  label5_ = AddLabel(client_, "Label5", QStringLiteral(" First 128 bytes:"));
  label6_ = AddLabel(client_, "Label6", QStringLiteral("Extension:"));
  label7_ = AddLabel(client_, "Label7", QString());
  label7_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label7_->setLineWidth(1);
  label7_->setWordWrap(true);
  label8_ = AddLabel(client_, "Label8", QStringLiteral(" According to"));
  label9_ = AddLabel(client_, "Label9", QStringLiteral("Header(s):"));

  drive1_ = new QComboBox(client_);
  drive1_->setObjectName(QStringLiteral("Drive1"));
  dir1_ = AddList(client_, "Dir1");
  dir1_->setItemDelegate(new DirectoryDelegate(dir1_));
  file1_ = AddList(client_, "File1");
  combo1_ = new QComboBox(client_);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->setEditable(true);
  // The drop-down keeps its one entry; Enter applies the text instead.
  combo1_->setInsertPolicy(QComboBox::NoInsert);
  combo1_->setEditText(QStringLiteral("*.*"));

  list1_ = AddList(client_, "List1");
  // A header line wider than the list is scrolled to, never cut short with
  // an ellipsis: its last characters (a version, a size) are the point.
  list1_->setTextElideMode(Qt::ElideNone);
  list1_->setUniformItemSizes(false);  // the widest line sets the width
  list2_ = AddList(client_, "List2");
  dumpDelegate_ = new DumpDelegate(list2_);
  list2_->setItemDelegate(dumpDelegate_);

  command2_ = new QPushButton(QStringLiteral("&Open"), client_);
  command2_->setObjectName(QStringLiteral("Command2"));
}

void Form1::SetColoursAndFonts() {
  auto* frames = new CrispFrameStyle;
  frames->setParent(this);
  for (QWidget* field :
       std::initializer_list<QWidget*>{list1_, list2_, file1_, dir1_, drive1_, combo1_}) {
    field->setStyle(frames);
  }
  SetColours(*client_, {QPalette::Window}, {}, WindowBackground, WindowBackground);
  for (QWidget* field : std::initializer_list<QWidget*>{list1_, list2_, file1_, dir1_}) {
    SetColours(*field, {QPalette::Base}, {QPalette::Text}, FieldBackground, DarkRed);
  }
  for (QWidget* field : std::initializer_list<QWidget*>{drive1_, combo1_}) {
    SetColours(*field, {QPalette::Base, QPalette::Button}, {QPalette::Text, QPalette::ButtonText},
               FieldBackground, DarkRed);
  }
  SetColours(*label7_, {QPalette::Window}, {QPalette::WindowText}, FieldBackground, DarkRed);
  for (QWidget* label : std::initializer_list<QWidget*>{label1_, label4_, label5_, label6_, label8_,
                                                        label9_, shape1_, shape2_}) {
    SetColours(*label, {QPalette::Window}, {QPalette::WindowText}, WindowBackground, DarkRed);
  }

  QFont bold = WindowFont();
  bold.setBold(true);
  label5_->setFont(bold);
  label8_->setFont(bold);
  label1_->setFont(FixedFont());
  list2_->setFont(FixedFont());
}

void Form1::SetTabOrder() {
  const std::initializer_list<QWidget*> order{file1_,    combo1_, dir1_, drive1_,
                                              command2_, list1_,  list2_};
  QWidget* previous = nullptr;
  for (QWidget* control : order) {
    if (previous) QWidget::setTabOrder(previous, control);
    previous = control;
  }
}

void Form1::StartBrowsing() {
  FillDriveList(*drive1_, setup_.Drives);
  drive1_->setCurrentIndex(static_cast<int>(DriveOf(setup_.Drives, setup_.CurrentDirectory)));
  drive1_->setToolTip(drive1_->itemData(drive1_->currentIndex(), Qt::ToolTipRole).toString());
  try {
    MoveDir1(setup_.CurrentDirectory);
  } catch (const BrowseFailure&) {
    // A start in a directory that cannot be read shows it with nothing in it.
    dir1Path_ = file1Path_ = setup_.CurrentDirectory;
    FillDirectoryList(*dir1_, dir1Path_, {});
  }
}

void Form1::ConnectEvents() {
  connect(quit_, &QAction::triggered, this, &Form1::quit_Click);
  connect(about_, &QAction::triggered, this, &Form1::about_Click);
  connect(command2_, &QPushButton::clicked, this, &Form1::Command2_Click);
  connect(drive1_, &QComboBox::currentIndexChanged, this, &Form1::Drive1_Change);
  connect(dir1_, &QListWidget::itemActivated, this, &Form1::Dir1_Open);
  connect(combo1_, &QComboBox::activated, this, &Form1::Combo1_Click);
  // The keys of the pattern box reach the combo box, which holds the focus
  // and passes them on to its line edit directly. Should the line edit hold
  // the focus instead, a key it does not use comes back up to the combo box;
  // clearing the outputs twice is harmless, and Enter is consumed at once.
  combo1_->installEventFilter(this);
  combo1_->lineEdit()->installEventFilter(this);
  connect(file1_, &QListWidget::itemSelectionChanged, this, [this] {
    if (file1Pressed_) file1SelectedByPress_ = true;
    File1_Click();
  });
  connect(file1_, &QListWidget::itemClicked, this, [this] {
    // A click on the entry already selected analyses it again.
    if (!file1SelectedByPress_) File1_Click();
    file1SelectedByPress_ = false;
  });
  file1_->viewport()->installEventFilter(this);
}

void Form1::AddConveniences() {
  // Keys of their own, beside the menu's commands, whose texts stay as
  // designed.
  auto* quitKey = new QAction(this);
  quitKey->setObjectName(QStringLiteral("QuitKey"));
  quitKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(quitKey, &QAction::triggered, this, &Form1::quit_Click);
  addAction(quitKey);
  auto* rereadKey = new QAction(this);
  rereadKey->setObjectName(QStringLiteral("RereadKey"));
  rereadKey->setShortcut(QKeySequence(Qt::Key_F5));
  connect(rereadKey, &QAction::triggered, this, &Form1::RereadLists);
  addAction(rereadKey);
  file1_->installEventFilter(this);
  dir1_->installEventFilter(this);

  const auto whole = [this] { return ResultText(*list1_, *label7_, *label1_, *list2_); };
  for (QListWidget* list : {list1_, list2_}) {
    AddCopyCommands(*list, whole, [list](const QPoint& point) {
      const QListWidgetItem* item = list->itemAt(point);
      return item ? ShownLine(item->text(), list->fontMetrics()) : QString();
    });
  }
  // A click gives the extension text the focus Ctrl+C needs; Tab passes it by.
  label7_->setFocusPolicy(Qt::ClickFocus);
  AddCopyCommands(*label7_, whole, [this](const QPoint&) {
    return ShownLine(label7_->text(), label7_->fontMetrics());
  });

  setAcceptDrops(true);
}

bool Form1::event(QEvent* event) {
  // The window is activated once as a form; coming back to it from another
  // program is not a new activation.
  if (event->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    Form_Activate();
  }
  return QMainWindow::event(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == file1_->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      file1Pressed_ = true;
      file1SelectedByPress_ = false;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      file1Pressed_ = false;
    }
    return false;
  }
  if ((watched == file1_ || watched == dir1_) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Backspace) {
      OpenParent();
      return true;
    }
    // With nothing selected the list's current entry is already the first,
    // so Down alone would pass it by.
    if (watched == file1_ && key == Qt::Key_Down && file1_->selectedItems().isEmpty() &&
        file1_->count() > 0) {
      file1_->setCurrentRow(0);
      return true;
    }
    return false;
  }
  if ((watched == combo1_ || watched == combo1_->lineEdit()) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Tab moves the focus on without being a key of the pattern box.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
    Combo1_KeyDown(key);
    // Enter is fully handled here; the combo box must not act on it again.
    return IsEnter(key);
  }
  return QMainWindow::eventFilter(watched, event);
}

void Form1::Form_Load() {
  const std::string& commandLine = setup_.CommandLine;
  if (!commandLine.empty()) {
    for (const Placement& control : BrowsingControls) {
      client_->findChild<QWidget*>(QString::fromLatin1(control.Control))->hide();
    }
    SetOuterSize(CompactOuterSize);
    for (const LayoutPlacement& control : LayoutControls) Place(control.Control, control.Compact);
    // Qt reads "[*]" in a title as the place of its modified mark; doubled,
    // it shows as itself, so the caption holds the command line unchanged.
    setWindowTitle(
        QStringLiteral("Tarvolin ") +
        DisplayName(commandLine).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
    state_.FilePath = commandLine;
    RunAnalysis();
  } else {
    command2_->hide();
  }
  Centre();
  // File1 is told to list neither hidden files nor system files: on Linux a
  // hidden file is listed only when the pattern itself begins with "." (as in
  // the shell), and pipes, sockets and device nodes are never listed.
  combo1_->addItem(QStringLiteral("*.*"));
}

void Form1::Form_Activate() {
  if (file1_->isVisible()) File1_Request();
}

void Form1::Drive1_Change() {
  const int index = drive1_->currentIndex();
  if (index < 0) return;
  drive1_->setToolTip(drive1_->itemData(index, Qt::ToolTipRole).toString());
  try {
    MoveDir1(EntryBytes(*drive1_, index));
  } catch (const BrowseFailure& failure) {
    // Dir1 keeps its directory; Drive1 goes on showing the choice.
    setup_.ShowMessage(QString::fromLocal8Bit(failure.what()));
  }
}

void Form1::Dir1_Open(QListWidgetItem* item) {
  if (!item) return;
  try {
    MoveDir1(EntryBytes(*item));
  } catch (const BrowseFailure& failure) {
    setup_.ShowMessage(QString::fromLocal8Bit(failure.what()));
  }
}

void Form1::MoveDir1(const std::string& directory) {
  const DirectoryEntries entries = ReadDirectory(directory);
  const bool changed = directory != dir1Path_;
  dir1Path_ = directory;
  FillDirectoryList(*dir1_, dir1Path_, entries.Subdirectories);
  if (changed) Dir1_Change();
}

void Form1::Dir1_Change() {
  ClearOutputs();
  file1Path_ = dir1Path_;
  RefreshFile1();
}

void Form1::Combo1_Click() {
  ClearOutputs();
  ApplyPattern();
}

void Form1::Combo1_KeyDown(int key) {
  ClearOutputs();
  if (IsEnter(key)) ApplyPattern();
}

void Form1::ApplyPattern() {
  const QByteArray pattern = QFile::encodeName(combo1_->currentText());
  file1Pattern_.assign(pattern.constData(), static_cast<std::size_t>(pattern.size()));
  RefreshFile1();
}

void Form1::RefreshFile1() {
  std::vector<std::string> names;
  try {
    names = FilesMatching(ReadDirectory(file1Path_).Files, file1Pattern_);
  } catch (const BrowseFailure&) {
    // The directory went away or was locked meanwhile: nothing to list.
  }
  FillFileList(*file1_, names);
  // A refilled list keeps its scroll position; a new one starts at its first name.
  file1_->scrollToTop();
}

void Form1::File1_Click() {
  const QList<QListWidgetItem*> selected = file1_->selectedItems();
  if (selected.isEmpty()) return;
  state_.FileName = EntryBytes(*selected.front());
  state_.FilePath = JoinPath(file1Path_, state_.FileName);
  RunAnalysis();
}

void Form1::File1_Request() { file1_->setFocus(Qt::OtherFocusReason); }

void Form1::Command2_Click() {
  ClearOutputs();
  for (const Placement& control : BrowsingControls) {
    client_->findChild<QWidget*>(QString::fromLatin1(control.Control))->show();
  }
  SetOuterSize(BrowseOuterSize);
  for (const LayoutPlacement& control : LayoutControls) {
    if (control.Control != "Command2") Place(control.Control, control.Browse);
  }
  command2_->hide();
  setWindowTitle(QStringLiteral("Tarvolin v" TARVOLIN_SHORT_VERSION));
  Centre();
  File1_Request();
}

void Form1::quit_Click() { QCoreApplication::quit(); }

void Form1::about_Click() { setup_.ShowMessage(AboutText()); }

void Form1::ClearOutputs() {
  label7_->setText(QString());
  list1_->clear();
  list2_->clear();
  ShowSecondOpinion(QString());
}

void Form1::RunAnalysis() {
  AnalysisRun run{state_, *view_, files_};
  const AnalysisEnd end = AnalyzeFile(run);
  // The head the run read stays after it closed the file.
  ShowSecondOpinion(end == AnalysisEnd::Analyzed ? secondOpinion_.Describe(files_.Head())
                                                 : QString());
  // A list keeps its scroll position across clearing and refilling; a new
  // file starts from its first header line and dump row 00.
  for (QListWidget* list : {list1_, list2_}) {
    list->scrollToTop();
    list->horizontalScrollBar()->setValue(0);
  }
}

void Form1::ShowSecondOpinion(const QString& description) {
  list1_->setToolTip(description);
  label7_->setToolTip(description);
  // A line's own tooltip shows it whole, however narrow the list; the
  // description follows it there, as the line hides the list's tooltip.
  for (int row = 0; row < list1_->count(); ++row) {
    QListWidgetItem* item = list1_->item(row);
    item->setToolTip(description.isEmpty() ? item->text()
                                           : item->text() + QLatin1Char('\n') + description);
  }
}

bool Form1::InBrowseLayout() const { return !file1_->isHidden(); }

void Form1::dragEnterEvent(QDragEnterEvent* event) {
  if (FirstLocalPath(*event->mimeData())) event->acceptProposedAction();
}

void Form1::dragMoveEvent(QDragMoveEvent* event) {
  if (FirstLocalPath(*event->mimeData())) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
  const std::optional<std::string> path = FirstLocalPath(*event->mimeData());
  if (!path) return;
  event->acceptProposedAction();
  OpenDropped(WithoutTrailingSlashes(*path));
}

void Form1::OpenDropped(const std::string& path) {
  const std::string name = LastComponent(path);
  if (InBrowseLayout()) {
    const bool directory = IsDirectory(path);
    try {
      MoveDir1(directory ? path : ParentDirectory(path));
    } catch (const BrowseFailure& failure) {
      if (directory) {
        setup_.ShowMessage(QString::fromLocal8Bit(failure.what()));
        return;
      }
    }
    if (directory) return;
    // Selected in File1 when it lists the file, so the run is File1_Click's.
    if (file1Path_ == ParentDirectory(path)) {
      for (int row = 0; row < file1_->count(); ++row) {
        if (EntryBytes(*file1_->item(row)) != name) continue;
        if (file1_->currentRow() == row && file1_->item(row)->isSelected()) {
          File1_Click();
        } else {
          file1_->setCurrentRow(row);
        }
        return;
      }
    }
  }
  // Not listed (the pattern leaves it out), or the compact layout: the same
  // run on the file as it was named.
  state_.FileName = name;
  state_.FilePath = path;
  RunAnalysis();
}

void Form1::RereadLists() {
  if (!InBrowseLayout()) return;
  const QList<QListWidgetItem*> selected = file1_->selectedItems();
  const std::string name = selected.isEmpty() ? std::string() : EntryBytes(*selected.front());
  try {
    FillDirectoryList(*dir1_, dir1Path_, ReadDirectory(dir1Path_).Subdirectories);
  } catch (const BrowseFailure&) {
    // Gone meanwhile: the list stays as it was, and File1 finds nothing.
  }
  // The file shown stays selected, without being analysed again.
  const QSignalBlocker quiet(file1_);
  RefreshFile1();
  for (int row = 0; row < file1_->count() && !name.empty(); ++row) {
    if (EntryBytes(*file1_->item(row)) == name) file1_->setCurrentRow(row);
  }
}

void Form1::OpenParent() {
  if (dir1Path_ == "/") return;
  try {
    MoveDir1(ParentDirectory(dir1Path_));
  } catch (const BrowseFailure& failure) {
    setup_.ShowMessage(QString::fromLocal8Bit(failure.what()));
  }
}

QRect Form1::ToPixels(const TwipRect& rect) const {
  const int dpiX = logicalDpiX();
  const int dpiY = logicalDpiY();
  return {TwipsToPixels(rect.Left, dpiX), TwipsToPixels(rect.Top, dpiY),
          TwipsToPixels(rect.Width, dpiX), TwipsToPixels(rect.Height, dpiY)};
}

void Form1::Place(std::string_view control, const TwipRect& rect) {
  auto* widget = client_->findChild<QWidget*>(QString::fromLatin1(control.data(), control.size()));
  widget->setGeometry(ToPixels(rect));
  // The system's sans-serif font is wider than the one the captions were
  // measured in: a caption that would be cut off widens its label instead,
  // keeping its place.
  auto* label = qobject_cast<QLabel*>(widget);
  if (label && label != label1_ && label != label7_ && label->sizeHint().width() > label->width()) {
    label->resize(label->sizeHint().width(), label->height());
  }
  if (widget == label1_ || widget == list2_) ArrangeDump();
}

void Form1::SetOuterSize(TwipSize size) {
  outer_ = size;
  const QRect client =
      ToPixels({0, 0, size.Width - NonClientArea.Width, size.Height - NonClientArea.Height});
  client_->setFixedSize(client.size());
  setFixedSize(client.width(), client.height() + menuBar()->sizeHint().height());
}

void Form1::Centre() {
  const QRect screenArea = screen()->geometry();
  const QRect outer = ToPixels({0, 0, outer_.Width, outer_.Height});
  move(screenArea.x() + (screenArea.width() - outer.width()) / 2,
       screenArea.y() + (screenArea.height() - outer.height()) / 2);
}

void Form1::ArrangeDump() {
  AlignRulerOverDump(*label1_, *list2_, *dumpDelegate_);
  FitDumpRows(*list2_, *dumpDelegate_);
}

}  // namespace tarvolin
