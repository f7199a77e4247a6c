#include "app/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "analysis/analysis_run.h"
#include "analysis/dump.h"
#include "app/browse_lists.h"
#include "app/browsing.h"
#include "app/copy_commands.h"
#include "app/crisp_frames.h"
#include "app/dropped_paths.h"
#include "app/dump_display.h"
#include "app/extension_label.h"
#include "app/file_list_model.h"
#include "app/file_pattern.h"
#include "app/file_type.h"
#include "app/list_focus.h"
#include "app/message_box.h"
#include "app/mounts.h"
#include "app/result_text.h"
#include "app/shape.h"
#include "app/window_icon.h"
#include "app/window_view.h"
#include "identify/extension/describe_extension.h"
#include "magic/magic_library.h"
#include "model/content_model.h"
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

template <typename Label = QLabel>
Label* AddLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new Label(parent);
  label->setText(text);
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

// Line Row of Lines as shown; empty where there is none.
QString LineAt(const std::vector<std::string>& lines, int row, const QFontMetrics& metrics) {
  if (row < 0 || static_cast<std::size_t>(row) >= lines.size()) return {};
  return ShownLine(lines[static_cast<std::size_t>(row)], metrics);
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The header list's own description; the type of the file shown follows it.
QString HeaderListDescription() {
  return QStringLiteral("What the file is according to its first bytes, in one line or more");
}

}  // namespace

std::shared_future<std::shared_ptr<const DirectoryListing>> ReadAhead(
    const std::string& directory, const MainWindowSetup::Lister& list) {
  // The thread owns all it touches, so one that never returns is left to
  // itself.
  std::packaged_task<std::shared_ptr<const DirectoryListing>()> read(
      [list, directory] { return list(directory, nullptr); });
  auto listing = read.get_future().share();
  std::thread(std::move(read)).detach();
  return listing;
}

MainWindow::MainWindow(MainWindowSetup setup) : setup_(std::move(setup)) {
  if (!setup_.ShowMessage) {
    setup_.ShowMessage = [this](const QString& text) { ShowMessageBox(this, text); };
  }
  if (!setup_.OpenFiles) {
    setup_.OpenFiles = [] { return std::make_unique<PosixFileAccess>(); };
  }
  if (!setup_.ListDirectory) setup_.ListDirectory = ReadListing;
  if (!setup_.Confirm) {
    setup_.Confirm = [this](const QString& text) {
      return QMessageBox::warning(this, QStringLiteral("Tarvolin"), text,
                                  QMessageBox::Open | QMessageBox::Cancel,
                                  QMessageBox::Cancel) == QMessageBox::Open;
    };
  }
  if (!setup_.OpenUrl) setup_.OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  analyses_ = new BackgroundWork(setup_.Patience, this);
  models_ = std::make_unique<ModelAsker>(
      *this, [this](std::uint64_t ticket, std::optional<ModelAnswer> answer) {
        // An answer on a file no longer shown is dropped.
        if (ticket != modelTicket_ || !details_ || !answer) return;
        details_->Model = std::move(answer);
        ShowTypeDetails(details_);
      });
  listings_ = new BackgroundWork(
      setup_.ListingPatience.value_or(std::max(setup_.Patience, DefaultPatience)), this);
  // The browse layout's first directory is read while the window builds
  // itself. The thread owns all it touches, so one that never returns is
  // left to itself.
  if (setup_.CommandLine.empty()) {
    aheadDirectory_ = setup_.CurrentDirectory;
    ahead_ = setup_.FirstListing.valid() ? setup_.FirstListing
                                         : ReadAhead(aheadDirectory_, setup_.ListDirectory);
  }
  setObjectName(QStringLiteral("Form1"));
  // A fixed single border: minimise and close, no maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Tarvolin v" TARVOLIN_CAPTION_VERSION " 32-bit"));
  setWindowIcon(WindowIcon());
  setFont(WindowFont());

  CreateMenu();
  CreateControls();
  SetColoursAndFonts();
  DescribeControls();
  MarkFocus();
  SetTabOrder();
  for (const LayoutPlacement& control : LayoutControls) Place(control.Control, control.Browse);
  for (const Placement& control : BrowsingControls) Place(control.Control, control.Rect);
  SetOuterSize(BrowseOuterSize);
  driveCaption_->setGeometry(driveList_->geometry());
  driveCaption_->lower();
  view_ = std::make_unique<WindowView>(*headerList_, *extensionText_, *dump_, setup_.ShowMessage);
  StartBrowsing();
  ConnectEvents();
  AddConveniences();
  LoadWindow();
}

MainWindow::~MainWindow() = default;

void MainWindow::CreateMenu() {
  // The commands stay in the window, never in a desktop-wide menu bar: the
  // window's height is designed with them.
  menuBar()->setNativeMenuBar(false);
  // Two direct commands, no drop-down menus.
  quitCommand_ = menuBar()->addAction(QStringLiteral("&Quit"));
  quitCommand_->setObjectName(QStringLiteral("quit"));
  aboutCommand_ = menuBar()->addAction(QStringLiteral("&About"));
  aboutCommand_->setObjectName(QStringLiteral("about"));
}

void MainWindow::CreateControls() {
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("Form1Client"));
  client_->setAutoFillBackground(true);
  setCentralWidget(client_);

  // Made first, so they lie beneath everything else: the frames' titles cover
  // their top lines.
  identificationFrame_ = new Shape(client_);
  identificationFrame_->setObjectName(QStringLiteral("Shape1"));
  dumpFrame_ = new Shape(client_);
  dumpFrame_->setObjectName(QStringLiteral("Shape2"));

  ruler_ = new RulerLabel(QString::fromLatin1(DumpRuler.data(), DumpRuler.size()), client_);
  ruler_->setObjectName(QStringLiteral("Label1"));
  ruler_->setAutoFillBackground(true);
  patternCaption_ = AddLabel(client_, "Label4", QStringLiteral("Display files of type:"));
  dumpTitle_ = AddLabel(client_, "Label5", QStringLiteral(" First 128 bytes:"));
  extensionCaption_ = AddLabel(client_, "Label6", QStringLiteral("Extension:"));
  extensionText_ = AddLabel<ExtensionLabel>(client_, "Label7", QString());
  extensionText_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  extensionText_->setLineWidth(1);
  extensionText_->setWordWrap(true);
  // The extension text takes the focus as the lists do, by a click and by
  // Tab, so the keyboard reaches it and its context menu too.
  extensionText_->setFocusPolicy(Qt::StrongFocus);
  identificationTitle_ = AddLabel(client_, "Label8", QStringLiteral(" According to"));
  headerCaption_ = AddLabel(client_, "Label9", QStringLiteral("Header(s):"));

  // The drive list has no caption on screen; this one, beneath it and
  // covered by it, names it for a screen reader, which takes a combo box's
  // name from the label it is labelled by and reads its value on its own.
  driveCaption_ = AddLabel(client_, "Drive1Caption", QStringLiteral("Drives:"));
  driveList_ = new QComboBox(client_);
  driveList_->setObjectName(QStringLiteral("Drive1"));
  directoryList_ = AddList(client_, "Dir1");
  directoryList_->setItemDelegate(new DirectoryDelegate(directoryList_));
  fileList_ = new QListView(client_);
  fileList_->setObjectName(QStringLiteral("File1"));
  fileList_->setUniformItemSizes(true);
  fileModel_ = new FileListModel(
      [this](const QString& name) { return WiderThanList(*fileList_, name); }, fileList_);
  fileList_->setModel(fileModel_);
  patternBox_ = new QComboBox(client_);
  patternBox_->setObjectName(QStringLiteral("Combo1"));
  patternBox_->setEditable(true);
  // The drop-down keeps its one entry; Enter applies the text instead.
  patternBox_->setInsertPolicy(QComboBox::NoInsert);
  patternBox_->setEditText(QStringLiteral("*.*"));

  headerList_ = AddList(client_, "List1");
  // A header line wider than the list is scrolled to, never cut short with
  // an ellipsis: its last characters (a version, a size) are the point.
  headerList_->setTextElideMode(Qt::ElideNone);
  headerList_->setUniformItemSizes(false);  // the widest line sets the width
  dump_ = AddList(client_, "List2");
  dumpDelegate_ = new DumpDelegate(dump_);
  dump_->setItemDelegate(dumpDelegate_);

  openButton_ = new QPushButton(QStringLiteral("&Open"), client_);
  openButton_->setObjectName(QStringLiteral("Command2"));
}

void MainWindow::SetColoursAndFonts() {
  auto* frames = new CrispFrameStyle;
  frames->setParent(this);
  for (QWidget* field : std::initializer_list<QWidget*>{headerList_, dump_, fileList_,
                                                        directoryList_, driveList_, patternBox_}) {
    field->setStyle(frames);
  }
  SetColours(*client_, {QPalette::Window}, {}, WindowBackground, WindowBackground);
  for (QWidget* field :
       std::initializer_list<QWidget*>{headerList_, dump_, fileList_, directoryList_}) {
    SetColours(*field, {QPalette::Base}, {QPalette::Text}, FieldBackground, DarkRed);
  }
  for (QWidget* field : std::initializer_list<QWidget*>{driveList_, patternBox_}) {
    SetColours(*field, {QPalette::Base, QPalette::Button}, {QPalette::Text, QPalette::ButtonText},
               FieldBackground, DarkRed);
  }
  SetColours(*extensionText_, {QPalette::Window}, {QPalette::WindowText}, FieldBackground, DarkRed);
  for (QWidget* label : std::initializer_list<QWidget*>{
           ruler_, patternCaption_, dumpTitle_, extensionCaption_, identificationTitle_,
           headerCaption_, identificationFrame_, dumpFrame_}) {
    SetColours(*label, {QPalette::Window}, {QPalette::WindowText}, WindowBackground, DarkRed);
  }

  QFont bold = WindowFont();
  bold.setBold(true);
  dumpTitle_->setFont(bold);
  identificationTitle_->setFont(bold);
  ruler_->setFont(FixedFont());
  dump_->setFont(FixedFont());
}

void MainWindow::DescribeControls() {
  // What a screen reader says of each control: its name (the caption the
  // screen shows beside it, where it has one) and what it is for.
  struct Description {
    QWidget* Control;
    QString Name;
    QString Text;
  };
  const Description descriptions[] = {
      {driveList_, QStringLiteral("Drives"),
       QStringLiteral("The mounted file systems; choosing one shows its folders")},
      {directoryList_, QStringLiteral("Folders"),
       QStringLiteral("The path from the root down to the folder shown, then its subfolders; "
                      "Return opens the folder selected, Backspace the one above")},
      {fileList_, QStringLiteral("Files"),
       QStringLiteral("The files of the folder that match the pattern; selecting one "
                      "analyses it")},
      {patternBox_, QStringLiteral("Display files of type"),
       QStringLiteral("The file pattern: * for any characters, ? for one, several separated "
                      "by semicolons; Enter applies it")},
      {patternCaption_, patternCaption_->text(), QStringLiteral("The caption of the file pattern")},
      {driveCaption_, driveCaption_->text(), QStringLiteral("The caption of the drive list")},
      {identificationFrame_, QStringLiteral("According to"),
       QStringLiteral("The two verdicts on the file: by its header bytes and by its name's "
                      "ending")},
      {identificationTitle_, identificationTitle_->text().trimmed(),
       QStringLiteral("The title of the verdicts")},
      {headerCaption_, headerCaption_->text(), QStringLiteral("The caption of the header list")},
      {headerList_, QStringLiteral("Header(s)"), HeaderListDescription()},
      {extensionCaption_, extensionCaption_->text(),
       QStringLiteral("The caption of the extension text")},
      {openButton_, QStringLiteral("Open"),
       QStringLiteral("Shows the drive, folder and file lists to choose another file")},
      {dumpFrame_, QStringLiteral("First 128 bytes"),
       QStringLiteral("The first 128 bytes of the file")},
      {dumpTitle_, dumpTitle_->text().trimmed(), QStringLiteral("The title of the dump")},
      {ruler_, QStringLiteral("Byte columns"),
       QStringLiteral("The column of each byte in a dump row: 0 to F in hex, then the "
                      "characters")},
      {dump_, QStringLiteral("First 128 bytes"),
       QStringLiteral("Eight rows of sixteen bytes: the offset, the bytes in hex, and the "
                      "bytes as characters, a dot for each that cannot be shown")},
  };
  for (const Description& description : descriptions) {
    description.Control->setAccessibleName(description.Name);
    description.Control->setAccessibleDescription(description.Text);
  }
  setAccessibleDescription(QStringLiteral("Tarvolin, a file-type identifier"));
  client_->setAccessibleName(QStringLiteral("Tarvolin"));
  client_->setAccessibleDescription(QStringLiteral("A file-type identifier"));
  menuBar()->setAccessibleName(QStringLiteral("Commands"));
  menuBar()->setAccessibleDescription(QStringLiteral("Quit and About"));
  // The pattern's caption names its box for a screen reader.
  patternCaption_->setBuddy(patternBox_);
  driveCaption_->setBuddy(driveList_);
}

void MainWindow::MarkFocus() {
  for (QAbstractItemView* list :
       std::initializer_list<QAbstractItemView*>{fileList_, directoryList_, headerList_, dump_}) {
    MarkFocusOf(*list);
  }
}

void MainWindow::SetTabOrder() {
  // The designed order, with the extension text before the header list, as
  // it stands above it.
  const std::initializer_list<QWidget*> order{fileList_,   patternBox_, directoryList_,
                                              driveList_,  openButton_, extensionText_,
                                              headerList_, dump_};
  QWidget* previous = nullptr;
  for (QWidget* control : order) {
    if (previous) QWidget::setTabOrder(previous, control);
    previous = control;
  }
}

void MainWindow::StartBrowsing() {
  FillDriveList(*driveList_, setup_.Drives);
  driveList_->setCurrentIndex(static_cast<int>(DriveOf(setup_.Drives, setup_.CurrentDirectory)));
  driveList_->setToolTip(
      driveList_->itemData(driveList_->currentIndex(), Qt::ToolTipRole).toString());
  // The compact layout hides the lists: they are read when "&Open" shows them.
  if (setup_.CommandLine.empty()) OpenStartDirectory();
}

void MainWindow::OpenStartDirectory() {
  browsingStarted_ = true;
  // Until its listing comes the start directory is shown with nothing in
  // it, so that Backspace and F5 work on it however long the listing takes;
  // one that cannot be read stays so, and says why.
  directoryPath_ = fileListPath_ = setup_.CurrentDirectory;
  FillDirectoryList(*directoryList_, directoryPath_, {});
  ListDirectory(
      directoryPath_,
      [this](const DirectoryEntries& entries) {
        FillDirectoryList(*directoryList_, directoryPath_, entries.Subdirectories);
        ShowFiles(entries.Files);
      },
      setup_.ShowMessage);
}

void MainWindow::ConnectEvents() {
  connect(quitCommand_, &QAction::triggered, this, &MainWindow::Quit);
  connect(aboutCommand_, &QAction::triggered, this, &MainWindow::ShowAbout);
  connect(openButton_, &QPushButton::clicked, this, &MainWindow::SwitchToBrowsing);
  connect(driveList_, &QComboBox::currentIndexChanged, this, &MainWindow::MountChosen);
  connect(directoryList_, &QListWidget::itemActivated, this, &MainWindow::OpenDirectoryEntry);
  connect(patternBox_, &QComboBox::activated, this, &MainWindow::ApplyChosenPattern);
  // The keys of the pattern box reach the combo box, which holds the focus
  // and passes them on to its line edit directly. Should the line edit hold
  // the focus instead, a key it does not use comes back up to the combo box;
  // clearing the outputs twice is harmless, and Enter is consumed at once.
  patternBox_->installEventFilter(this);
  patternBox_->lineEdit()->installEventFilter(this);
  connect(fileList_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (fileListPressed_) fileSelectedByPress_ = true;
    FileChosen();
  });
  connect(fileList_, &QAbstractItemView::clicked, this, [this] {
    // A click on the entry already selected analyses it again.
    if (!fileSelectedByPress_) FileChosen();
    fileSelectedByPress_ = false;
  });
  fileList_->viewport()->installEventFilter(this);
}

void MainWindow::AddConveniences() {
  // Keys of their own, beside the menu's commands, whose texts stay as
  // designed.
  auto* quitKey = new QAction(this);
  quitKey->setObjectName(QStringLiteral("QuitKey"));
  quitKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(quitKey, &QAction::triggered, this, &MainWindow::Quit);
  addAction(quitKey);
  auto* rereadKey = new QAction(this);
  rereadKey->setObjectName(QStringLiteral("RereadKey"));
  rereadKey->setShortcut(QKeySequence(Qt::Key_F5));
  connect(rereadKey, &QAction::triggered, this, &MainWindow::RereadLists);
  addAction(rereadKey);
  // Shift+F10 opens the context menu of the control with the focus, as the
  // Menu key does; F10 moves the keyboard to the menu bar.
  auto* contextKey = new QAction(this);
  contextKey->setObjectName(QStringLiteral("ContextMenuKey"));
  contextKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
  connect(contextKey, &QAction::triggered, this, &MainWindow::OpenContextMenuOfFocus);
  addAction(contextKey);
  auto* menuKey = new QAction(this);
  menuKey->setObjectName(QStringLiteral("MenuBarKey"));
  menuKey->setShortcut(QKeySequence(Qt::Key_F10));
  connect(menuKey, &QAction::triggered, this, [this] {
    menuBar()->setFocus(Qt::MenuBarFocusReason);
    menuBar()->setActiveAction(quitCommand_);
  });
  addAction(menuKey);
  fileList_->installEventFilter(this);
  directoryList_->installEventFilter(this);
  // Return presses the focused button, as Space does.
  openButton_->installEventFilter(this);

  // The whole result, and after it what the window knows of today's type.
  QAction* copy = AddCopyCommand(*this, [this] {
    QString text = ResultText(view_->Result(), OutputFonts());
    if (details_) text += CopiedType(*details_);
    return text;
  });
  detailsCommand_ = new QAction(QStringLiteral("&Details"), this);
  detailsCommand_->setObjectName(QStringLiteral("Details"));
  detailsCommand_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
  detailsCommand_->setShortcutContext(Qt::WindowShortcut);
  detailsCommand_->setEnabled(false);
  connect(detailsCommand_, &QAction::triggered, this, &MainWindow::ShowDetailsBox);
  addAction(detailsCommand_);
  AddCopyMenu(*headerList_, *copy,
              [this](const QPoint& point) {
                return LineAt(view_->Result().HeaderLines, headerList_->indexAt(point).row(),
                              headerList_->fontMetrics());
              },
              {detailsCommand_});
  AddCopyMenu(*dump_, *copy,
              [this](const QPoint& point) {
                return LineAt(view_->Result().DumpRows, dump_->indexAt(point).row(),
                              dump_->fontMetrics());
              },
              {detailsCommand_});
  AddCopyMenu(*extensionText_, *copy,
              [this](const QPoint&) {
                return ShownLine(view_->Result().ExtensionText, extensionText_->fontMetrics());
              },
              {detailsCommand_});

  AddFileCommands();
  setAcceptDrops(true);
  // A ring inside the window's edge, in the focus's blue, while a drop is
  // on offer.
  class DropHighlight final : public QWidget {
   public:
    using QWidget::QWidget;

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter painter(this);
      painter.setPen(
          QPen(QColor(FocusedSelection.Red, FocusedSelection.Green, FocusedSelection.Blue), 4));
      painter.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
  };
  dropHighlight_ = new DropHighlight(client_);
  dropHighlight_->setObjectName(QStringLiteral("DropHighlight"));
  dropHighlight_->setAttribute(Qt::WA_TransparentForMouseEvents);
  dropHighlight_->setAccessibleName(QStringLiteral("Drop here"));
  dropHighlight_->setAccessibleDescription(
      QStringLiteral("Shown while a file or folder is dragged over the window"));
  dropHighlight_->hide();
}

void MainWindow::AddFileCommands() {
  openCommand_ = new QAction(QStringLiteral("Open with the &default program"), this);
  openCommand_->setObjectName(QStringLiteral("OpenWithDefault"));
  connect(openCommand_, &QAction::triggered, this, &MainWindow::OpenWithDefaultProgram);
  showCommand_ = new QAction(QStringLiteral("Show in &folder"), this);
  showCommand_->setObjectName(QStringLiteral("ShowInFolder"));
  connect(showCommand_, &QAction::triggered, this, &MainWindow::ShowInFolder);
  fileList_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(fileList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
    // The file under the pointer is the one the commands act on, so it is
    // selected (and analysed) first, as a file manager does.
    const QModelIndex under = fileList_->indexAt(point);
    if (under.isValid() && under.row() != SelectedFileRow()) {
      SelectFileRow(under.row());
    } else if (SelectedFileRow() >= 0 &&
               (!details_ || details_->Path != fileModel_->PathOf(SelectedFileRow()))) {
      FileChosen();  // its result was cleared meanwhile (a key in the pattern box)
    }
    const bool chosen = SelectedFileRow() >= 0;
    openCommand_->setEnabled(chosen);
    showCommand_->setEnabled(chosen);
    QMenu menu(fileList_);
    menu.setObjectName(QStringLiteral("FileMenu"));
    menu.addAction(openCommand_);
    menu.addAction(showCommand_);
    menu.addSeparator();
    menu.addAction(detailsCommand_);
    menu.exec(fileList_->viewport()->mapToGlobal(point));
  });
  // Files are dragged out to other programs as file URLs.
  fileList_->setDragEnabled(true);
  fileList_->setDragDropMode(QAbstractItemView::DragOnly);
  fileList_->setDefaultDropAction(Qt::CopyAction);
}

namespace {

QUrl LocalFileUrl(const std::string& path) {
  return QUrl::fromEncoded(
      QByteArray("file://") +
      QByteArray(path.data(), static_cast<qsizetype>(path.size())).toPercentEncoding("/"));
}

}  // namespace

void MainWindow::OpenWithDefaultProgram() {
  const int row = SelectedFileRow();
  if (row < 0) return;
  const std::string path = fileModel_->PathOf(row);
  // A name that misfits what the file is may hand it to the wrong program,
  // or an executable to one that runs it: that is said first.
  // One not identified (its read hangs, or failed) is asked about too.
  const bool known = details_ && details_->Path == path;
  if (!known && !setup_.Confirm(DisplayName(path) +
                                QStringLiteral("\nWhat this file is could not be told yet. "
                                               "Open it all the same?"))) {
    return;
  }
  if (known && details_->Verdict.Mismatch &&
      !setup_.Confirm(DisplayName(path) + QStringLiteral("\nIts name does not fit what it is: ") +
                      FileTypeText(details_->Verdict) +
                      QStringLiteral(".\nThe program chosen by its name may not be the right "
                                     "one for it. Open it all the same?"))) {
    return;
  }
  setup_.OpenUrl(LocalFileUrl(path));
}

void MainWindow::ShowInFolder() {
  const int row = SelectedFileRow();
  if (row < 0) return;
  setup_.OpenUrl(LocalFileUrl(fileListPath_));
}

void MainWindow::OpenContextMenuOfFocus() {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || !isAncestorOf(focus)) return;
  // Sent as the Menu key sends it: a list gets it in its viewport, at its
  // current row, anything else at its middle.
  QWidget* target = focus;
  QPoint point = focus->rect().center();
  if (auto* list = qobject_cast<QAbstractItemView*>(focus)) {
    target = list->viewport();
    const QRect row = list->visualRect(list->currentIndex());
    point = row.isValid() ? row.center() : QPoint(4, 4);
  }
  QContextMenuEvent menu(QContextMenuEvent::Keyboard, point, target->mapToGlobal(point));
  QApplication::sendEvent(target, &menu);
}

bool MainWindow::event(QEvent* event) {
  // The window is activated once as a form; coming back to it from another
  // program is not a new activation.
  if (event->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    FirstActivation();
  }
  return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fileList_->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      fileListPressed_ = true;
      fileSelectedByPress_ = false;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      fileListPressed_ = false;
    }
    return false;
  }
  if (watched == openButton_ && event->type() == QEvent::KeyPress &&
      IsEnter(static_cast<QKeyEvent*>(event)->key())) {
    openButton_->click();
    return true;
  }
  if ((watched == fileList_ || watched == directoryList_) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Backspace) {
      OpenParent();
      return true;
    }
    return false;
  }
  if ((watched == patternBox_ || watched == patternBox_->lineEdit()) &&
      event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Tab moves the focus on without being a key of the pattern box.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
    PatternKeyPressed(key);
    // Enter is fully handled here; the combo box must not act on it again.
    return IsEnter(key);
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::LoadWindow() {
  const std::string& commandLine = setup_.CommandLine;
  if (!commandLine.empty()) {
    for (const Placement& control : BrowsingControls) {
      client_->findChild<QWidget*>(QString::fromLatin1(control.Control))->hide();
    }
    driveCaption_->hide();
    SetOuterSize(CompactOuterSize);
    for (const LayoutPlacement& control : LayoutControls) Place(control.Control, control.Compact);
    ShowCaptionOf(commandLine);
    state_.FilePath = commandLine;
    RunAnalysis();
  } else {
    openButton_->hide();
  }
  Centre();
  // The file list is told to list neither hidden files nor system files: on Linux a
  // hidden file is listed only when the pattern itself begins with "." (as in
  // the shell), and pipes, sockets and device nodes are never listed.
  patternBox_->addItem(QStringLiteral("*.*"));
}

void MainWindow::FirstActivation() {
  if (fileList_->isVisible()) FocusFileList();
  // The keyboard works from the start, so the focus is marked from the start
  // too, as after a Tab (styles mark it only once the keyboard moved it).
  setAttribute(Qt::WA_KeyboardFocusChange);
}

void MainWindow::MountChosen() {
  const int index = driveList_->currentIndex();
  if (index < 0) return;
  driveList_->setToolTip(driveList_->itemData(index, Qt::ToolTipRole).toString());
  // When it cannot be read the directory list keeps its directory; the drive
  // list goes on showing the choice.
  MoveDirectoryList(EntryBytes(*driveList_, index), setup_.ShowMessage);
}

void MainWindow::OpenDirectoryEntry(QListWidgetItem* item) {
  if (!item) return;
  MoveDirectoryList(EntryBytes(*item), setup_.ShowMessage);
}

void MainWindow::ListDirectory(const std::string& directory, Listed listed, Failed failed) {
  std::shared_future<std::shared_ptr<const DirectoryListing>> ahead;
  if (ahead_.valid()) {
    // Read ahead for the first listing alone: any later one reads afresh.
    if (directory == aheadDirectory_) ahead = ahead_;
    ahead_ = {};
  }
  listings_->Start([this, directory, ahead, previous = listing_, list = setup_.ListDirectory,
                    listed = std::move(listed),
                    failed = std::move(failed)]() -> BackgroundWork::Finish {
    // On the worker's thread: only what the listing owns.
    try {
      std::shared_ptr<const DirectoryListing> listing =
          ahead.valid() ? ahead.get() : list(directory, previous);
      return [this, listing, listed] {
        listing_ = listing;
        listed(listing->Sorted);
      };
    } catch (const BrowseFailure& failure) {
      // The folder first, then the system's description: a bare
      // "Permission denied" does not say which folder refused.
      return [failed, message = DisplayName(directory) + QLatin1Char('\n') +
                                QString::fromLocal8Bit(failure.what())] { failed(message); };
    }
  });
}

void MainWindow::MoveDirectoryList(const std::string& directory, Failed failed,
                                   std::function<void()> moved) {
  ListDirectory(
      directory,
      [this, directory, moved = std::move(moved)](const DirectoryEntries& entries) {
        const bool changed = directory != directoryPath_;
        directoryPath_ = directory;
        FillDirectoryList(*directoryList_, directoryPath_, entries.Subdirectories);
        if (changed) DirectoryChanged(entries.Files);
        if (moved) moved();
      },
      std::move(failed));
}

void MainWindow::DirectoryChanged(const std::vector<std::string>& files) {
  ClearOutputs();
  fileListPath_ = directoryPath_;
  ShowFiles(files);
}

void MainWindow::ApplyChosenPattern() {
  ClearOutputs();
  ApplyPattern();
}

void MainWindow::PatternKeyPressed(int key) {
  ClearOutputs();
  if (IsEnter(key)) ApplyPattern();
}

void MainWindow::ApplyPattern() {
  const QByteArray pattern = QFile::encodeName(patternBox_->currentText());
  filePattern_.assign(pattern.constData(), static_cast<std::size_t>(pattern.size()));
  // A new pattern picks from the folder's names as last read, at once
  // however many there are; F5 reads them afresh.
  if (listing_ && listing_->Directory == fileListPath_) {
    ShowFiles(listing_->Sorted.Files);
    return;
  }
  RefillFileList();
}

void MainWindow::RefillFileList() {
  if (fileListPath_.empty()) return;
  ListDirectory(
      fileListPath_, [this](const DirectoryEntries& entries) { ShowFiles(entries.Files); },
      // The directory went away or was locked meanwhile: nothing to list,
      // and the reason told.
      [this](const QString& message) {
        ShowFiles({});
        setup_.ShowMessage(message);
      });
}

void MainWindow::ShowFiles(const std::vector<std::string>& files) {
  // The names of the last listing are shared with it, not copied.
  std::shared_ptr<const std::vector<std::string>> names =
      listing_ && &files == &listing_->Sorted.Files
          ? std::shared_ptr<const std::vector<std::string>>(listing_, &listing_->Sorted.Files)
          : std::make_shared<const std::vector<std::string>>(files);
  std::vector<std::uint32_t> rows = RowsMatching(*names, filePattern_);
  fileModel_->SetFolder(fileListPath_);
  fileModel_->SetNames(std::move(names), std::move(rows));
  // A refilled list keeps its scroll position; a new one starts at its first name.
  fileList_->scrollToTop();
}

void MainWindow::FileChosen() {
  const int row = SelectedFileRow();
  if (row < 0) return;
  state_.FileName = fileModel_->Name(row);
  state_.FilePath = JoinPath(fileListPath_, state_.FileName);
  RunAnalysis();
}

int MainWindow::SelectedFileRow() const {
  const QModelIndexList selected = fileList_->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.front().row();
}

void MainWindow::SelectFileRow(int row) { fileList_->setCurrentIndex(fileModel_->index(row)); }

void MainWindow::FocusFileList() { fileList_->setFocus(Qt::OtherFocusReason); }

void MainWindow::SwitchToBrowsing() {
  ClearOutputs();
  if (!browsingStarted_) OpenStartDirectory();
  for (const Placement& control : BrowsingControls) {
    client_->findChild<QWidget*>(QString::fromLatin1(control.Control))->show();
  }
  driveCaption_->show();
  SetOuterSize(BrowseOuterSize);
  for (const LayoutPlacement& control : LayoutControls) {
    if (control.Control != "Command2") Place(control.Control, control.Browse);
  }
  openButton_->hide();
  setWindowTitle(QStringLiteral("Tarvolin v" TARVOLIN_CAPTION_VERSION));
  Centre();
  FocusFileList();
}

void MainWindow::Quit() { QCoreApplication::quit(); }

void MainWindow::ShowAbout() { setup_.ShowMessage(AboutText()); }

void MainWindow::ClearOutputs() {
  view_->ClearOutputs();
  ShowSecondOpinion(QString(), QString());
  ShowTypeDetails(std::nullopt);
}

void MainWindow::ShowTypeDetails(std::optional<TypeDetails> details) {
  // A model's answer still to come is on the file shown until now.
  if (!details || !details_ || details->Path != details_->Path) ++modelTicket_;
  details_ = std::move(details);
  if (detailsCommand_) detailsCommand_->setEnabled(details_.has_value());
  QString description = HeaderListDescription();
  if (details_) description += QStringLiteral(". ") + SpokenType(*details_);
  headerList_->setAccessibleDescription(description);
}

void MainWindow::ShowDetailsBox() {
  if (details_) setup_.ShowMessage(DetailsText(*details_));
}

// What a run in the background leaves for the window.
struct MainWindow::AnalysisOutcome {
  AnalysisState State;
  RecordingView Results;
  AnalysisEnd End = AnalysisEnd::Failed;
  // The head the run read, for the second opinion.
  std::string Head;
  // The judge's type of an analysed file, and libmagic's description.
  QString Type;
  QString Magic;
  std::optional<TypeDetails> Details;
  // What the learned model is to read, where it is to be asked.
  std::optional<ModelBytes> ForModel;
};

namespace {

// The bytes the learned model reads of the run's file: its first bytes as
// the run read them and its last ones through the descriptor kept open (-1:
// the head is the whole file). Empty when the tail cannot be read.
std::optional<ModelBytes> ModelBytesOf(int descriptor, std::string_view head) {
  ModelBytes bytes;
  bytes.Head.assign(head);
  bytes.Size = head.size();
  struct stat info {};
  if (descriptor >= 0 && ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
    const auto size = static_cast<std::uint64_t>(info.st_size);
    bytes.Size = size;
    if (size > head.size()) {
      bytes.Tail.resize(std::min<std::uint64_t>(size, HeadLength));
      const ssize_t got = ::pread(descriptor, bytes.Tail.data(), bytes.Tail.size(),
                                  static_cast<off_t>(size - bytes.Tail.size()));
      if (got != static_cast<ssize_t>(bytes.Tail.size())) return std::nullopt;
    }
  }
  return bytes;
}

}  // namespace

void MainWindow::RunAnalysis() {
  // While the run is under way the window shows empty lists and what the
  // name's ending stands for, which needs no read; "Unknown" as a run shows
  // first where the ending is not in the table. The run's own result
  // replaces it when it comes.
  const std::string_view ending = DescribeExtension(state_.FilePath, state_.FileName);
  view_->SetExtensionText(ending.empty() ? std::string_view("Unknown") : ending);
  view_->ClearHeaderLines();
  view_->ClearDumpRows();
  ShowSecondOpinion(QString(), QString());
  ShowTypeDetails(std::nullopt);
  analyses_->Start([state = state_, openFiles = setup_.OpenFiles, opinion = secondOpinion_,
                    this]() mutable -> BackgroundWork::Finish {
    // On the worker's thread: only what the run owns.
    auto outcome = std::make_shared<AnalysisOutcome>();
    outcome->State = std::move(state);
    const std::unique_ptr<FileAccess> files = openFiles();
    // The file is opened once: libmagic reads it after the run through
    // the run's own descriptor, as far as it wants, so the run reads the
    // head it always reads and a late failure costs libmagic's line alone.
    auto* posix = dynamic_cast<PosixFileAccess*>(files.get());
    if (posix != nullptr) posix->KeepOpenAfterRun(true);
    AnalysisRun run{outcome->State, outcome->Results, *files};
    ContainerWitness container;
    outcome->End = AnalyzeFile(run, container);
    // The head stays after the run closed the file.
    outcome->Head.assign(files->Head());
    if (outcome->End == AnalysisEnd::Analyzed) {
      // Every witness the window has, asked as `tarvolin-cli --magic` asks them.
      const auto magic = opinion->Ask(posix != nullptr ? posix->KeptOpen() : -1, outcome->Head);
      std::optional<verdict::MagicAnswer> answer;
      if (magic) answer = verdict::MagicAnswer{magic->Mime, magic->Description};
      TypeDetails details;
      details.Path = outcome->State.FilePath;
      // A regular file's size, as the records' judge is given it.
      std::optional<std::uint64_t> size;
      if (posix != nullptr && posix->Status() && S_ISREG(posix->FoundKind()))
        size = posix->Status()->Size;
      details.Verdict = FileVerdict(outcome->State, outcome->Head, container.Mime(),
                                    container.Description(), answer, size);
      if (const Format* header = outcome->State.HeaderFormat) {
        details.HeaderMime.assign(header->Mime);
        details.HeaderFirm = header->Strength == Evidence::Signature;
      }
      details.ContainerMime.assign(container.Mime());
      details.ContainerDescription.assign(container.Description());
      details.Magic = magic;
      // Where the rules leave no more than a guess, the learned model is
      // asked too.
      if (details.Verdict.Sure == verdict::Confidence::Guess) {
        outcome->ForModel = ModelBytesOf(posix != nullptr ? posix->KeptOpen() : -1, outcome->Head);
      }
      outcome->Type = FileTypeText(details.Verdict);
      outcome->Magic = SecondOpinion::Shown(magic);
      outcome->Details = std::move(details);
    }
    if (posix != nullptr) posix->Release();
    return [this, outcome] { ShowAnalysis(*outcome); };
  });
}

void MainWindow::ShowAnalysis(const AnalysisOutcome& outcome) {
  state_ = outcome.State;
  const RecordingView& results = outcome.Results;
  view_->SetExtensionText(results.ExtensionText);
  view_->ClearHeaderLines();
  for (const std::string& line : results.HeaderLines) view_->AppendHeaderLine(line);
  view_->ClearDumpRows();
  for (const std::string& row : results.DumpRows) view_->AppendDumpRow(row);
  for (const std::string& failure : results.Failures) view_->ShowFailure(failure);
  const bool analysed = outcome.End == AnalysisEnd::Analyzed;
  // The file's row in the list tells a screen reader what the file is, so
  // walking the list speaks more than names.
  const int row = SelectedFileRow();
  if (row >= 0 && fileModel_->Name(row) == state_.FileName &&
      state_.FilePath == JoinPath(fileListPath_, state_.FileName)) {
    QString description;
    if (!results.HeaderLines.empty()) description = FromWindows1252(results.HeaderLines.front());
    if (analysed) {
      description += QStringLiteral("; extension: ") + FromWindows1252(results.ExtensionText);
    }
    fileModel_->Describe(row, description);
  }
  ShowSecondOpinion(outcome.Type, analysed ? outcome.Magic : QString());
  ShowTypeDetails(outcome.Details);
  // The learned model is asked after the result is shown: its answer joins
  // the details when it comes, and a newer analysis makes it stale.
  if (outcome.ForModel) {
    models_->Ask(*outcome.ForModel, ++modelTicket_);
  }
  // A list keeps its scroll position across clearing and refilling; a new
  // file starts from its first header line and dump row 00.
  for (QListWidget* list : {headerList_, dump_}) {
    list->scrollToTop();
    list->horizontalScrollBar()->setValue(0);
  }
}

void MainWindow::ShowSecondOpinion(const QString& type, const QString& description) {
  // The header list says what the file is by the records' type first, and
  // libmagic's description on a line of its own after it.
  QStringList verdicts;
  if (!type.isEmpty()) verdicts << type;
  if (!description.isEmpty()) verdicts << description;
  const QString header = verdicts.join(QLatin1Char('\n'));
  headerList_->setToolTip(header);
  extensionText_->SetSecondOpinion(description);
  // A line's own tooltip shows it whole, however narrow the list; the
  // verdicts follow it there, as the line hides the list's tooltip.
  for (int row = 0; row < headerList_->count(); ++row) {
    QListWidgetItem* item = headerList_->item(row);
    item->setToolTip(header.isEmpty() ? item->text() : item->text() + QLatin1Char('\n') + header);
  }
}

bool MainWindow::InBrowseLayout() const { return !fileList_->isHidden(); }

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!FirstLocalPath(*event->mimeData())) return;
  event->acceptProposedAction();
  dropHighlight_->setGeometry(client_->rect());
  dropHighlight_->raise();
  dropHighlight_->show();
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent* /*event*/) { dropHighlight_->hide(); }

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (FirstLocalPath(*event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  dropHighlight_->hide();
  const std::optional<std::string> path = FirstLocalPath(*event->mimeData());
  if (!path) return;
  event->acceptProposedAction();
  OpenDropped(WithoutTrailingSlashes(*path));
}

void MainWindow::ShowCaptionOf(const std::string& path) {
  // Qt reads "[*]" in a title as the place of its modified mark; doubled, it
  // shows as itself, so the caption holds the path unchanged.
  setWindowTitle(QStringLiteral("Tarvolin ") +
                 DisplayName(path).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

void MainWindow::OpenDropped(const std::string& path) {
  const bool directory = IsDirectory(path);
  // A folder is browsed, so the compact layout opens the lists for it as
  // "&Open" does.
  if (directory && !InBrowseLayout()) SwitchToBrowsing();
  if (!InBrowseLayout()) {
    AnalyseDropped(path);
    return;
  }
  if (directory) {
    MoveDirectoryList(path, setup_.ShowMessage);
    return;
  }
  const std::string parent = ParentDirectory(path);
  MoveDirectoryList(
      parent, [this, path](const QString&) { AnalyseDropped(path); },
      [this, path, parent] {
        // Selected in the file list when it lists the file, so the run is
        // FileChosen's.
        const int row = fileModel_->RowOf(LastComponent(path));
        if (fileListPath_ != parent || row < 0) {
          AnalyseDropped(path);
        } else if (SelectedFileRow() == row) {
          FileChosen();
        } else {
          SelectFileRow(row);
        }
      });
}

void MainWindow::AnalyseDropped(const std::string& path) {
  // Not listed (the pattern leaves it out, or its folder cannot be read), or
  // the compact layout: the same run on the file as it was named. There the
  // caption is all that says which file is shown, so it names the file as it
  // does one named at start.
  if (!InBrowseLayout()) ShowCaptionOf(path);
  state_.FileName = LastComponent(path);
  state_.FilePath = path;
  RunAnalysis();
}

void MainWindow::RereadLists() {
  if (!InBrowseLayout() || directoryPath_.empty()) return;
  ListDirectory(
      directoryPath_,
      [this](const DirectoryEntries& entries) {
        FillDirectoryList(*directoryList_, directoryPath_, entries.Subdirectories);
        RefillKeepingSelection(entries.Files);
      },
      [this](const QString& message) {
        if (!IsDirectory(directoryPath_)) {
          LeaveVanishedDirectory();
          return;
        }
        // Locked meanwhile, or its listing failed: the list stays as it
        // was, the file list finds nothing, and the reason is told.
        RefillKeepingSelection({});
        setup_.ShowMessage(message);
      });
}

void MainWindow::RefillKeepingSelection(const std::vector<std::string>& files) {
  const int selected = SelectedFileRow();
  const std::string name = selected < 0 ? std::string() : fileModel_->Name(selected);
  const QSignalBlocker quiet(fileList_->selectionModel());
  ShowFiles(files);
  const int row = name.empty() ? -1 : fileModel_->RowOf(name);
  if (row >= 0) SelectFileRow(row);
}

void MainWindow::LeaveVanishedDirectory() {
  const std::string gone = directoryPath_;
  std::string parent = ParentDirectory(gone);
  while (parent != "/" && !IsDirectory(parent)) parent = ParentDirectory(parent);
  MoveDirectoryList(parent, setup_.ShowMessage, [this, gone, parent] {
    setup_.ShowMessage(DisplayName(gone) + QStringLiteral("\nThis folder no longer exists; ") +
                       DisplayName(parent) + QStringLiteral(" is shown instead."));
  });
}

void MainWindow::OpenParent() {
  if (directoryPath_.empty() || directoryPath_ == "/") return;
  MoveDirectoryList(ParentDirectory(directoryPath_), setup_.ShowMessage);
}

QRect MainWindow::ToPixels(const TwipRect& rect) const {
  const int dpiX = logicalDpiX();
  const int dpiY = logicalDpiY();
  return {TwipsToPixels(rect.Left, dpiX), TwipsToPixels(rect.Top, dpiY),
          TwipsToPixels(rect.Width, dpiX), TwipsToPixels(rect.Height, dpiY)};
}

void MainWindow::Place(std::string_view control, const TwipRect& rect) {
  auto* widget = client_->findChild<QWidget*>(
      QString::fromLatin1(control.data(), static_cast<qsizetype>(control.size())));
  widget->setGeometry(ToPixels(rect));
  // The system's sans-serif font is wider than the one the captions were
  // measured in: a caption that would be cut off widens its label instead,
  // keeping its place.
  auto* label = qobject_cast<QLabel*>(widget);
  if (label && label != ruler_ && label != extensionText_ &&
      label->sizeHint().width() > label->width()) {
    label->resize(label->sizeHint().width(), label->height());
  }
  if (widget == ruler_ || widget == dump_) ArrangeDump();
}

void MainWindow::SetOuterSize(TwipSize size) {
  outer_ = size;
  const QRect client =
      ToPixels({0, 0, size.Width - NonClientArea.Width, size.Height - NonClientArea.Height});
  client_->setFixedSize(client.size());
  setFixedSize(client.width(), client.height() + menuBar()->sizeHint().height());
}

void MainWindow::Centre() {
  // The area left by the desktop's panels. A window larger than it (a high
  // scale factor on a small screen) keeps its caption and menu on screen:
  // its top left corner stays inside, and what does not fit runs off at the
  // right and the bottom.
  const QRect area = screen()->availableGeometry();
  const QRect outer = ToPixels({0, 0, outer_.Width, outer_.Height});
  move(std::max(area.x(), area.x() + (area.width() - outer.width()) / 2),
       std::max(area.y(), area.y() + (area.height() - outer.height()) / 2));
}

ResultFonts MainWindow::OutputFonts() const {
  return {headerList_->fontMetrics(), extensionText_->fontMetrics(), dump_->fontMetrics()};
}

void MainWindow::ArrangeDump() {
  AlignRulerOverDump(*ruler_, *dump_, *dumpDelegate_);
  FitDumpRows(*dump_, *dumpDelegate_);
}

}  // namespace tarvolin
