// What a desktop user expects around the designed window: a new file shown
// from its start, frames drawn whole at any scale factor, the keyboard, a
// message box before the window, drag and drop, copying the result, and
// tooltips where the lists are too narrow.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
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
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

#include <fcntl.h>
#include <unistd.h>

#include "analysis/file_access.h"
#include "app/browse_lists.h"
#include "app/crisp_frames.h"
#include "app/dropped_paths.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/shape.h"
#include "magic/magic_library.h"
#include "tests/support/scratch_directory.h"
#include "window_fixture.h"

namespace tarvolin {
namespace {

struct Window : testing::WindowUnderTest {
  using WindowUnderTest::WindowUnderTest;

  // Shown and active, so that it takes keys and shortcuts as a user's window.
  void Activate() const {
    Main->show();
    Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
  }

  void Drop(const QList<QUrl>& urls) const {
    QMimeData data;
    data.setUrls(urls);
    const QPoint point = Main->rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Main.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Main.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
  }
};

QUrl FileUrl(const std::string& path) {
  return QUrl::fromEncoded(QByteArray("file://") +
                           QByteArray::fromStdString(path).toPercentEncoding("/"));
}

// A GIF whose header lines, extension text and dump are all known.
const std::string GifBytes("GIF89a\x02\x00\x03\x00\xF7\x00\x00", 13);

// Runs Check once the next modal or popup widget is up, then closes it.
void WhenShown(const std::function<void(QWidget&)>& check) {
  auto attempt = std::make_shared<std::function<void()>>();
  *attempt = [check, attempt] {
    QWidget* shown = QApplication::activePopupWidget();
    if (!shown) shown = QApplication::activeModalWidget();
    if (!shown) {
      QTimer::singleShot(10, *attempt);
      return;
    }
    check(*shown);
    if (shown->isVisible()) shown->close();
  };
  QTimer::singleShot(0, *attempt);
}

// -- A new analysis shows its result from the start --------------------------

TEST(Conveniences, EveryNewAnalysisShowsTheListsFromTheirStart) {
  struct ScrollCase {
    const char* Name;
    const char* List;
    Qt::Orientation Orientation;
  };
  const ScrollCase cases[] = {
      {"the dump starts at row 00", "List2", Qt::Vertical},
      {"a wide header line is shown from its left", "List1", Qt::Horizontal},
  };
  testing::ScratchDirectory scratch;
  scratch.Write("a.txt", "hello\r\n" + std::string(200, 'x'));
  scratch.Write("b.txt", "world\r\n" + std::string(200, 'y'));
  Window window("", scratch.Path());
  window.Main->show();
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.Name);
    window.Select("a.txt");
    QApplication::processEvents();
    QListWidget* list = window.List(c.List);
    QScrollBar* bar =
        c.Orientation == Qt::Vertical ? list->verticalScrollBar() : list->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    window.Select("b.txt");
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
  }
}

// The file list is refilled in place, and a refilled list kept its scroll
// position, so a directory opened after scrolling far down another one hid
// its first files.
TEST(Conveniences, ANewFileListIsShownFromItsFirstName) {
  testing::ScratchDirectory scratch;
  const std::string sub = scratch.MakeDirectory("sub");
  for (int k = 0; k < 40; ++k) {
    scratch.Write("outer" + std::to_string(100 + k) + ".bin", "o");
    scratch.Write("sub/inner" + std::to_string(100 + k) + ".bin", "i");
  }
  struct ListCase {
    const char* Name;
    std::function<void(Window&)> Change;
  };
  const ListCase cases[] = {
      {"the parent directory",
       [](Window& window) {
         window.FileList()->setFocus();
         QTest::keyClick(window.FileList(), Qt::Key_Backspace);
       }},
      {"a new pattern",
       [](Window& window) {
         auto* combo1 = window.Control<QComboBox>("Combo1");
         combo1->lineEdit()->selectAll();
         QTest::keyClicks(combo1, "inner1*");
         QTest::keyClick(combo1, Qt::Key_Return);
       }},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Window window("", sub);
    window.Activate();
    QScrollBar* bar = window.FileList()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    c.Change(window);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
  }
}

// -- Frames at fractional scale factors -----------------------------------------

// Whether some pixel of Image's device row Y, between the columns Left and
// Right, has Colour.
bool RowHas(const QImage& image, int y, int left, int right, QRgb colour) {
  for (int x = left; x < right; ++x) {
    if (image.pixel(x, y) == colour) return true;
  }
  return false;
}

bool ColumnHas(const QImage& image, int x, int top, int bottom, QRgb colour) {
  for (int y = top; y < bottom; ++y) {
    if (image.pixel(x, y) == colour) return true;
  }
  return false;
}

// Renders Widget into an image of the given scale factor, placed Offset
// logical pixels in, where a fractional factor puts its edges between device
// pixels.
QImage Rendered(QWidget& widget, qreal scale, int offset, QRgb background) {
  const QSize logical = widget.size() + QSize(2 * offset + 2, 2 * offset + 2);
  QImage image((QSizeF(logical) * scale).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  image.fill(background);
  widget.render(&image, QPoint(offset, offset), QRegion(), QWidget::DrawChildren);
  image.setDevicePixelRatio(1);
  return image;
}

TEST(Conveniences, FramesAreDrawnWholeAtEveryScaleFactor) {
  const QRgb line = qRgb(128, 0, 0);
  const QRgb background = qRgb(255, 255, 128);
  for (qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
    for (int offset = 0; offset < 4; ++offset) {
      SCOPED_TRACE(::testing::Message() << "scale " << scale << ", placed " << offset << " in");
      QWidget parent;
      Shape shape(&parent);
      QPalette palette = shape.palette();
      palette.setColor(QPalette::WindowText, QColor(line));
      shape.setPalette(palette);
      shape.resize(60, 40);
      const QImage image = Rendered(shape, scale, offset, background);
      // Each edge within the device pixels the widget covers.
      const int left = static_cast<int>(offset * scale);
      const int top = left;
      const int right = static_cast<int>((offset + 60) * scale);
      const int bottom = static_cast<int>((offset + 40) * scale);
      const auto rows = [&](int y) { return RowHas(image, y, left + 4, right - 4, line); };
      const auto columns = [&](int x) { return ColumnHas(image, x, top + 4, bottom - 4, line); };
      EXPECT_TRUE(rows(top) || rows(top + 1)) << "top edge";
      EXPECT_TRUE(rows(bottom) || rows(bottom - 1)) << "bottom edge";
      EXPECT_TRUE(columns(left) || columns(left + 1)) << "left edge";
      EXPECT_TRUE(columns(right) || columns(right - 1)) << "right edge";
    }
  }
}

TEST(Conveniences, ListBordersAreDrawnWholeAtEveryScaleFactor) {
  const QRgb background = qRgb(0, 0, 255);  // a colour no frame has
  for (qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
    for (int offset = 0; offset < 4; ++offset) {
      SCOPED_TRACE(::testing::Message() << "scale " << scale << ", placed " << offset << " in");
      CrispFrameStyle style;
      QListWidget list;
      list.setStyle(&style);
      list.resize(80, 60);
      QPalette palette = list.palette();
      palette.setColor(QPalette::Base, QColor(255, 255, 224));
      list.setPalette(palette);
      const QRgb base = qRgb(255, 255, 224);
      const QImage image = Rendered(list, scale, offset, background);
      // Along the middle of the top edge, some device row between the
      // widget's first and the list's field shows the frame: neither the
      // background around it nor the field's colour.
      const int top = static_cast<int>(offset * scale);
      const int middle = static_cast<int>((offset + 40) * scale);
      bool frame = false;
      for (int y = top; y < top + 3; ++y) {
        const QRgb pixel = image.pixel(middle, y);
        if (pixel != background && pixel != base) frame = true;
      }
      EXPECT_TRUE(frame) << "top edge";
    }
  }
}

// -- The keyboard ----------------------------------------------------------------

// WCAG's contrast ratio of two colours.
double Contrast(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto linear = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double x = luminance(a);
  const double y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Both lists show a selected row; moving the focus from one to the other
// changes both on screen (the colour of the selected row, and a ring inside
// the focused list's frame), and every selected row stays readable.
TEST(Conveniences, TheFocusedListLooksFocused) {
  testing::ScratchDirectory scratch;
  scratch.Write("a.gif", GifBytes);
  Window window("", scratch.Path());
  window.Activate();
  window.Select("a.gif");
  QListView* files = window.FileList();
  QListWidget* folders = window.List("Dir1");
  const auto selectedRowColour = [](QAbstractItemView& list) {
    const QRect row = list.visualRect(list.selectionModel()->selectedIndexes().value(0));
    const int x = std::min(row.right(), list.viewport()->width() - 1) - 3;
    // The row's second line of pixels, above the text.
    return list.viewport()->grab().toImage().pixelColor(x, row.top() + 1);
  };
  // A style may shade a selection by a step or two.
  const auto near = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <=
           12;
  };
  const auto ringColour = [](QAbstractItemView& list) {
    return list.grab().toImage().pixelColor(list.frameWidth() + 1, list.height() / 2);
  };
  const QColor focused(31, 111, 168);
  const QColor unfocused(205, 224, 240);
  for (bool onFiles : {true, false}) {
    SCOPED_TRACE(onFiles ? "the file list focused" : "the directory list focused");
    (onFiles ? static_cast<QWidget*>(files) : folders)->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(near(selectedRowColour(*files), onFiles ? focused : unfocused));
    EXPECT_TRUE(near(selectedRowColour(*folders), onFiles ? unfocused : focused));
    EXPECT_EQ(near(ringColour(*files), focused), onFiles);
    EXPECT_EQ(near(ringColour(*folders), focused), !onFiles);
  }
  for (const char* name : {"File1", "Dir1", "List1", "List2"}) {
    SCOPED_TRACE(name);
    QWidget* list = window.Control(name);
    for (bool hasFocus : {false, true}) {
      if (hasFocus) list->setFocus(Qt::TabFocusReason);
      ASSERT_EQ(list->hasFocus(), hasFocus);
      const QPalette& palette = list->palette();
      EXPECT_GE(
          Contrast(palette.color(QPalette::Highlight), palette.color(QPalette::HighlightedText)),
          4.5);
    }
  }
  // The lists' own colours stay as designed.
  EXPECT_EQ(files->palette().color(QPalette::Base), QColor(255, 255, 224));
  EXPECT_EQ(files->palette().color(QPalette::Text), QColor(128, 0, 0));
}

TEST(Conveniences, TheFirstDownKeySelectsTheFirstFile) {
  testing::ScratchDirectory scratch;
  scratch.Write("a.bin", "a");
  scratch.Write("b.bin", "b");
  {
    SCOPED_TRACE("after the window is activated");
    Window window("", scratch.Path());
    window.Activate();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(window.SelectedFile(), "a.bin");
    EXPECT_EQ(window.Main->State().FileName, "a.bin");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(window.SelectedFile(), "b.bin");
  }
  {
    SCOPED_TRACE("after Open");
    Window window(scratch.Path() + "/b.bin", scratch.Path());
    window.Activate();
    QTest::mouseClick(window.Control("Command2"), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(window.SelectedFile(), "a.bin");
  }
}

TEST(Conveniences, BackspaceInEitherListGoesToTheParentDirectory) {
  testing::ScratchDirectory scratch;
  const std::string sub = scratch.MakeDirectory("sub");
  scratch.Write("sub/inner.bin", "x");
  for (const char* list : {"Dir1", "File1"}) {
    SCOPED_TRACE(list);
    Window window("", sub);
    window.Activate();
    QWidget* widget = window.Control(list);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Backspace);
    EXPECT_EQ(window.Main->DirectoryPath(), scratch.Path());
    EXPECT_EQ(window.Main->FileListPath(), scratch.Path());
    EXPECT_TRUE(window.Texts("File1").empty());
  }
  Window root("", "/");
  root.Activate();
  QTest::keyClick(root.List("Dir1"), Qt::Key_Backspace);
  EXPECT_EQ(root.Main->DirectoryPath(), "/") << "the root has no parent";
}

TEST(Conveniences, F5RereadsTheListsAndKeepsTheFileShown) {
  testing::ScratchDirectory scratch;
  scratch.Write("a.gif", GifBytes);
  Window window("", scratch.Path());
  window.Activate();
  window.Select("a.gif");
  const QStringList shown = window.Texts("List1");
  scratch.Write("b.bin", "new");
  scratch.MakeDirectory("newdir");
  QTest::keyClick(window.Main.get(), Qt::Key_F5);
  EXPECT_EQ(window.Texts("File1"), (QStringList{"a.gif", "b.bin"}));
  EXPECT_TRUE(window.Texts("Dir1").contains("newdir"));
  EXPECT_EQ(window.SelectedFile(), "a.gif");
  EXPECT_EQ(window.Texts("List1"), shown);
}

TEST(Conveniences, F5AfterTheFolderWasDeletedSaysSoAndGoesToTheNearestParent) {
  testing::ScratchDirectory scratch;
  scratch.Write("top.bin", "t");
  const std::string deep = scratch.MakeDirectory("gone");
  scratch.MakeDirectory("gone/deeper");
  Window window("", deep + "/deeper");
  window.Activate();
  std::filesystem::remove_all(deep);
  QTest::keyClick(window.Main.get(), Qt::Key_F5);
  ASSERT_EQ(window.Messages.size(), 1u);
  EXPECT_TRUE(window.Messages[0].startsWith(QString::fromStdString(deep + "/deeper\n")))
      << window.Messages[0].toStdString();
  EXPECT_TRUE(window.Messages[0].contains(QString::fromStdString(scratch.Path())));
  EXPECT_EQ(window.Main->DirectoryPath(), scratch.Path());
  EXPECT_EQ(window.Texts("File1"), QStringList{"top.bin"});
  EXPECT_FALSE(window.Texts("Dir1").contains("gone"));
}

TEST(Conveniences, CtrlQQuits) {
  testing::ScratchDirectory scratch;
  Window window("", scratch.Path());
  window.Activate();
  QTimer::singleShot(0, window.Main.get(),
                     [&] { QTest::keyClick(window.Main.get(), Qt::Key_Q, Qt::ControlModifier); });
  // Ends a loop that Ctrl+Q failed to end; it goes with the test, so that it
  // cannot end another test's loop (a context menu's) later.
  QTimer fallback;
  fallback.setSingleShot(true);
  QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(7); });
  fallback.start(5000);
  EXPECT_EQ(QApplication::exec(), 0) << "the application was told to quit";
}

// -- A message box before the window ------------------------------------------------

TEST(Conveniences, AMessageBeforeTheWindowIsCentredOnTheScreen) {
  testing::ScratchDirectory scratch;
  const std::string pipe = scratch.MakePipe("pipe");
  QPoint centre;
  QString text;
  int width = 0;
  int leastWidth = 0;
  WhenShown([&](QWidget& box) {
    centre = box.frameGeometry().center();
    text = static_cast<QMessageBox&>(box).text();
    width = box.width();
    leastWidth = MessageBoxLeastWidth(box);
  });
  // The default message box: a named pipe is never read, which is a failure.
  MainWindow mainWindow({.CommandLine = pipe,
                         .CurrentDirectory = scratch.Path(),
                         .Drives = {"/"},
                         .ShowMessage = {},
                         // The box comes before the window however loaded
                         // the machine: the run is waited for.
                         .Patience = std::chrono::seconds(20),
                         .OpenFiles = {}});
  EXPECT_EQ(text, "Not a regular file (named pipe)");
  const QPoint screen = QApplication::primaryScreen()->availableGeometry().center();
  EXPECT_LE((centre - screen).manhattanLength(), 4);
  // Wide enough for its caption beside a title bar's buttons, however short
  // its text.
  EXPECT_GE(width, leastWidth);
}

// -- A file system that holds its reads -------------------------------------------

// Files on disk, whose opening waits until the test lets it go on.
class HeldFiles final : public FileAccess {
 public:
  struct Gate {
    std::mutex Guard;
    std::condition_variable Opened;
    bool Open = false;
    int Ended = 0;  // runs done with their files
  };
  // Holds the opening of Held, or of every path when it is empty.
  explicit HeldFiles(std::shared_ptr<Gate> gate, std::string held = {})
      : gate_(std::move(gate)), held_(std::move(held)) {}
  ~HeldFiles() override {
    const std::lock_guard lock(gate_->Guard);
    ++gate_->Ended;
  }

  Opened Open(const std::string& path) override {
    if (held_.empty() || path == held_) {
      std::unique_lock lock(gate_->Guard);
      // Bounded, so that a failing test cannot leave a thread behind for ever.
      gate_->Opened.wait_for(lock, std::chrono::seconds(30), [&] { return gate_->Open; });
    }
    return files_.Open(path);
  }
  std::string_view Head() const override { return files_.Head(); }
  void ReadAt(std::uint64_t offset, std::span<char> into) override { files_.ReadAt(offset, into); }
  std::uint64_t FileLength() override { return files_.FileLength(); }
  void Close() noexcept override { files_.Close(); }

 private:
  std::shared_ptr<Gate> gate_;
  std::string held_;
  PosixFileAccess files_;
};

// A read that takes its time (a slow server, a hung mount) does not hold the
// window: it is made and shown at once, paints and takes commands, with the
// busy pointer over it, and shows the result when the read is done.
TEST(Conveniences, AHeldReadDoesNotHoldTheWindow) {
  testing::ScratchDirectory scratch;
  const std::string gif = scratch.Write("a.gif", GifBytes);
  auto gate = std::make_shared<HeldFiles::Gate>();
  std::vector<QString> messages;
  MainWindow mainWindow({.CommandLine = gif,
                         .CurrentDirectory = scratch.Path(),
                         .Drives = {"/"},
                         .ShowMessage = [&](const QString& text) { messages.push_back(text); },
                         .Patience = std::chrono::milliseconds(20),
                         .OpenFiles = [gate] { return std::make_unique<HeldFiles>(gate); }});
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  mainWindow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
  auto* dump = mainWindow.findChild<QListWidget*>(QStringLiteral("List2"));
  EXPECT_EQ(dump->count(), 0);
  // The name's ending is known without the read.
  EXPECT_EQ(mainWindow.findChild<QLabel*>(QStringLiteral("Label7"))->text(),
            "Graphics Interchange Format (CompuServe GIF)");
  mainWindow.findChild<QAction*>(QStringLiteral("about"))->trigger();
  EXPECT_EQ(messages.size(), 1u) << "the window answers commands meanwhile";

  {
    const std::lock_guard lock(gate->Guard);
    gate->Open = true;
  }
  gate->Opened.notify_all();
  EXPECT_TRUE(QTest::qWaitFor([&] { return dump->count() == 8; }, 20000));
  EXPECT_EQ(mainWindow.findChild<QListWidget*>(QStringLiteral("List1"))->item(0)->text(),
            "Graphics Interchange Format (gif)");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(mainWindow.State().FilePath, gif);
}

// A file chosen while another's read is held is shown at once, and the held
// result, when it comes, is dropped: the window shows the file last chosen.
TEST(Conveniences, AHeldResultDoesNotOverwriteALaterOne) {
  testing::ScratchDirectory scratch;
  const std::string held = scratch.Write("a.gif", GifBytes);
  scratch.Write("b.txt", "plain text\r\n");
  auto gate = std::make_shared<HeldFiles::Gate>();
  MainWindow mainWindow(
      {.CommandLine = {},
       .CurrentDirectory = scratch.Path(),
       .Drives = {"/"},
       .ShowMessage = [](const QString&) {},
       .Patience = std::chrono::milliseconds(20),
       .OpenFiles = [gate, held] { return std::make_unique<HeldFiles>(gate, held); }});
  auto* file1 = mainWindow.findChild<QListView*>(QStringLiteral("File1"));
  auto* list1 = mainWindow.findChild<QListWidget*>(QStringLiteral("List1"));
  file1->setCurrentIndex(file1->model()->index(0, 0));  // a.gif, held
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  file1->setCurrentIndex(file1->model()->index(1, 0));  // b.txt
  // Shown within the patience, or soon after on a loaded machine.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list1->count() > 0; }, 20000));
  ASSERT_EQ(mainWindow.State().FileName, "b.txt");
  const QStringList shown{list1->item(0)->text()};
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  {
    const std::lock_guard lock(gate->Guard);
    gate->Open = true;
  }
  gate->Opened.notify_all();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::lock_guard lock(gate->Guard);
        return gate->Ended == 2;
      },
      20000));
  // Nothing is there to wait for when the result is rightly dropped: the
  // window is given a moment to show it wrongly.
  EXPECT_FALSE(QTest::qWaitFor([&] { return mainWindow.State().FileName != "b.txt"; }, 300));
  EXPECT_EQ(list1->item(0)->text(), shown.front());
  EXPECT_NE(shown.front(), "Graphics Interchange Format (gif)");
}

// -- A directory whose listing is held --------------------------------------------

// Lists directories as the window does, but holds the listing of Held until
// the test lets it go on.
struct HeldListing {
  std::string Held;
  std::mutex Guard;
  std::condition_variable Opened;
  bool Open = false;
  int Ended = 0;  // held listings done

  std::shared_ptr<const DirectoryListing> List(
      const std::string& directory, const std::shared_ptr<const DirectoryListing>& previous) {
    if (directory == Held) {
      std::unique_lock lock(Guard);
      // Bounded, so that a failing test cannot leave a thread behind for ever.
      Opened.wait_for(lock, std::chrono::seconds(30), [&] { return Open; });
      ++Ended;
    }
    return ReadListing(directory, previous);
  }
};

// A folder whose listing hangs (a hung mount) does not hold the window: it
// goes on painting and taking commands under the busy pointer, a folder
// opened meanwhile is shown at once, and the held listing, when it comes, is
// dropped.
TEST(Conveniences, AHeldListingDoesNotHoldTheWindow) {
  testing::ScratchDirectory scratch;
  scratch.Write("top.txt", "top\n");
  auto held = std::make_shared<HeldListing>();
  held->Held = scratch.MakeDirectory("held");
  scratch.Write("held/inside.txt", "inside\n");
  const std::string quick = scratch.MakeDirectory("quick");
  scratch.Write("quick/quick.txt", "quick\n");
  std::vector<QString> messages;
  MainWindow mainWindow({.CommandLine = {},
                         .CurrentDirectory = scratch.Path(),
                         .Drives = {"/"},
                         .ShowMessage = [&](const QString& text) { messages.push_back(text); },
                         .Patience = std::chrono::seconds(20),
                         .OpenFiles = {},
                         .ListingPatience = std::chrono::milliseconds(20),
                         .ListDirectory =
                             [held](const std::string& directory,
                                    const std::shared_ptr<const DirectoryListing>& previous) {
                               return held->List(directory, previous);
                             }});
  mainWindow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
  auto* dir1 = mainWindow.findChild<QListWidget*>(QStringLiteral("Dir1"));
  auto* file1 = mainWindow.findChild<QListView*>(QStringLiteral("File1"));
  // The first listing, not held, may come a little after the window on a
  // loaded machine.
  ASSERT_TRUE(QTest::qWaitFor([&] { return file1->model()->rowCount() == 1; }, 20000));
  const auto open = [&](const char* name) {
    const QList<QListWidgetItem*> found = dir1->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    dir1->setCurrentItem(found.front());
    QTest::keyClick(dir1, Qt::Key_Return);
  };

  open("held");
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_EQ(mainWindow.DirectoryPath(), scratch.Path());
  EXPECT_EQ(file1->model()->index(0, 0).data().toString(), "top.txt");
  mainWindow.findChild<QAction*>(QStringLiteral("about"))->trigger();
  EXPECT_EQ(messages.size(), 1u) << "the window answers commands meanwhile";

  open("quick");
  ASSERT_TRUE(QTest::qWaitFor([&] { return mainWindow.DirectoryPath() == quick; }, 20000));
  EXPECT_EQ(file1->model()->index(0, 0).data().toString(), "quick.txt");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  {
    const std::lock_guard lock(held->Guard);
    held->Open = true;
  }
  held->Opened.notify_all();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::lock_guard lock(held->Guard);
        return held->Ended == 1;
      },
      20000));
  // Nothing is there to wait for when the listing is rightly dropped: the
  // window is given a moment to show it wrongly.
  EXPECT_FALSE(QTest::qWaitFor([&] { return mainWindow.DirectoryPath() != quick; }, 300));
  EXPECT_EQ(file1->model()->index(0, 0).data().toString(), "quick.txt");
  EXPECT_EQ(messages.size(), 1u);
}

// Started inside a folder whose listing hangs, the window shows that folder
// at once with nothing in it, and Backspace still goes up. A listing that
// comes after the file list took the focus leaves End its own key: the last
// file, not the first.
TEST(Conveniences, AStartInAHeldFolderStillBrowsesAndEndReachesTheLastFile) {
  testing::ScratchDirectory scratch;
  scratch.Write("top.txt", "top\n");
  auto held = std::make_shared<HeldListing>();
  held->Held = scratch.MakeDirectory("held");
  scratch.Write("held/a.txt", "a\n");
  scratch.Write("held/b.txt", "b\n");
  scratch.Write("held/c.txt", "c\n");
  const auto release = [held] {
    {
      const std::lock_guard lock(held->Guard);
      held->Open = true;
    }
    held->Opened.notify_all();
  };
  for (bool goUp : {true, false}) {
    SCOPED_TRACE(goUp ? "Backspace while held" : "End once listed");
    held->Open = false;
    MainWindow mainWindow({.CommandLine = {},
                           .CurrentDirectory = held->Held,
                           .Drives = {"/"},
                           .ShowMessage = [](const QString&) {},
                           .Patience = std::chrono::seconds(20),
                           .OpenFiles = {},
                           .ListingPatience = std::chrono::milliseconds(20),
                           .ListDirectory =
                               [held](const std::string& directory,
                                      const std::shared_ptr<const DirectoryListing>& previous) {
                                 return held->List(directory, previous);
                               }});
    mainWindow.show();
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    auto* dir1 = mainWindow.findChild<QListWidget*>(QStringLiteral("Dir1"));
    auto* file1 = mainWindow.findChild<QListView*>(QStringLiteral("File1"));
    EXPECT_EQ(mainWindow.DirectoryPath(), held->Held);
    ASSERT_GT(dir1->count(), 0);
    EXPECT_EQ(dir1->currentItem()->text(), "held");
    if (goUp) {
      QTest::keyClick(dir1, Qt::Key_Backspace);
      ASSERT_TRUE(QTest::qWaitFor([&] { return file1->model()->rowCount() == 1; }, 20000));
      EXPECT_EQ(mainWindow.DirectoryPath(), scratch.Path());
      release();
      continue;
    }
    ASSERT_TRUE(file1->hasFocus());
    release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return file1->model()->rowCount() == 3; }, 20000));
    QTest::keyClick(file1, Qt::Key_End);
    EXPECT_EQ(mainWindow.State().FileName, "c.txt");
  }
}

// Given the focus by Tab, every list's first key starts at its first row:
// Down selects the first line, not the second, and Home the first too.
TEST(Conveniences, TheFirstKeyInAListStartsAtItsFirstRow) {
  testing::ScratchDirectory scratch;
  scratch.Write("a.gif", GifBytes);
  scratch.Write("b.bin", "b");
  for (const auto key : {Qt::Key_Down, Qt::Key_Home}) {
    for (const char* name : {"File1", "List1", "List2"}) {
      SCOPED_TRACE(name);
      Window window(name == std::string("File1") ? "" : scratch.Path() + "/a.gif", scratch.Path());
      window.Activate();
      auto* list = window.Control<QAbstractItemView>(name);
      list->setFocus(Qt::TabFocusReason);
      ASSERT_GT(list->model()->rowCount(), 1);
      QTest::keyClick(list, key);
      const QModelIndexList selected = list->selectionModel()->selectedIndexes();
      ASSERT_EQ(selected.size(), 1);
      EXPECT_EQ(selected.front().row(), 0);
      EXPECT_EQ(list->currentIndex().row(), 0);
    }
  }
}

// What has the focus is drawn so that it can be found: a current row that is
// not selected is outlined in the focus's blue, not the style's faint band,
// and the extension text, given the focus, shows the lists' ring.
TEST(Conveniences, TheCurrentRowAndTheExtensionTextShowTheFocus) {
  testing::ScratchDirectory scratch;
  const std::string gif = scratch.Write("a.gif", GifBytes);
  Window window(gif, scratch.Path());
  window.Activate();
  const QColor blue(31, 111, 168);
  auto* header = window.List("List1");
  header->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(header->currentIndex().isValid());
  ASSERT_FALSE(header->selectionModel()->hasSelection());
  const QRect row = header->visualRect(header->currentIndex())
                        .translated(header->viewport()->mapTo(header, QPoint(0, 0)));
  const QImage list = header->grab().toImage();
  // The row's outline, halfway along its bottom edge.
  EXPECT_EQ(list.pixelColor(row.center().x(), row.bottom()), blue);
  auto* label = window.Control("Label7");
  label->setFocus(Qt::TabFocusReason);
  const QImage text = label->grab().toImage();
  const int inset = static_cast<QFrame*>(label)->frameWidth() + 1;
  EXPECT_EQ(text.pixelColor(inset, label->height() / 2), blue);
  label->clearFocus();
  EXPECT_NE(label->grab().toImage().pixelColor(inset, label->height() / 2), blue);
}

// -- Drag and drop --------------------------------------------------------------------

TEST(DroppedPaths, TheFirstLocalFileIsTaken) {
  struct DropCase {
    const char* Name;
    QList<QUrl> Urls;
    std::optional<std::string> Path;
  };
  const DropCase cases[] = {
      {"a local file", {QUrl("file:///tmp/a.txt")}, "/tmp/a.txt"},
      {"the first of several", {QUrl("file:///tmp/a"), QUrl("file:///tmp/b")}, "/tmp/a"},
      {"web addresses are passed over",
       {QUrl("https://example.org/x.zip"), QUrl("file:///tmp/b")},
       "/tmp/b"},
      {"another machine's file is no local file", {QUrl("file://elsewhere/tmp/a")}, std::nullopt},
      {"this machine by name", {QUrl("file://localhost/tmp/a")}, "/tmp/a"},
      {"escapes are undone", {QUrl::fromEncoded("file:///tmp/two%20words")}, "/tmp/two words"},
      {"a name that is not UTF-8 keeps its bytes",
       {QUrl::fromEncoded("file:///tmp/caf%E9.gif")},
       "/tmp/caf\xE9.gif"},
      {"nothing local at all", {QUrl("https://example.org/")}, std::nullopt},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QMimeData data;
    data.setUrls(c.Urls);
    EXPECT_EQ(FirstLocalPath(data), c.Path);
  }
}

TEST(Conveniences, ADroppedFileIsAnalyzedAsIfSelected) {
  testing::ScratchDirectory scratch;
  const std::string other = scratch.MakeDirectory("other");
  const std::string gif = scratch.Write("other/picture.gif", GifBytes);
  const std::string hidden = scratch.Write("other/.hidden.gif", GifBytes);
  const std::string odd = scratch.Write(std::string("other/caf\xE9.gif"), GifBytes);
  struct DropCase {
    const char* Name;
    const char* CommandLine;  // empty: the browse layout
    std::string Path;
    bool Listed;  // selected in File1
  };
  const DropCase cases[] = {
      {"a file in another directory is selected there", "", gif, true},
      {"a name that is not UTF-8", "", odd, true},
      {"a file the pattern leaves out is analysed all the same", "", hidden, false},
      {"in the compact layout", "x", gif, false},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Window window(*c.CommandLine ? scratch.Path() + "/" + c.CommandLine : "", scratch.Path());
    window.Drop({FileUrl(c.Path)});
    const std::string name = c.Path.substr(c.Path.rfind('/') + 1);
    EXPECT_EQ(window.Main->State().FilePath, c.Path);
    EXPECT_EQ(window.Main->State().FileName, name);
    EXPECT_EQ(window.Texts("List1").value(0), "Graphics Interchange Format (gif)");
    EXPECT_EQ(window.List("List2")->count(), 8);
    if (c.Listed) {
      EXPECT_EQ(window.Main->FileListPath(), other);
      EXPECT_EQ(window.SelectedFile(), DisplayName(name));
    }
    // The compact layout's caption names the file shown, as at start.
    EXPECT_EQ(window.Main->windowTitle(), *c.CommandLine ? "Tarvolin " + DisplayName(c.Path)
                                                         : QStringLiteral("Tarvolin v1.3 32-bit"));
    EXPECT_TRUE(window.Messages.empty());
  }
}

TEST(Conveniences, ADroppedDirectoryOpensInTheDirectoryList) {
  testing::ScratchDirectory scratch;
  const std::string sub = scratch.MakeDirectory("sub");
  scratch.Write("sub/inner.bin", "x");
  const std::string shown = scratch.Write("shown.gif", GifBytes);
  // Dropped on the compact layout, the folder opens the browse layout.
  for (const std::string& commandLine : {std::string(), shown}) {
    SCOPED_TRACE(commandLine.empty() ? "the browse layout" : "the compact layout");
    Window window(commandLine, scratch.Path());
    window.Drop({FileUrl(sub + "/")});
    EXPECT_FALSE(window.FileList()->isHidden());
    EXPECT_TRUE(window.Control("Command2")->isHidden());
    EXPECT_EQ(window.Main->DirectoryPath(), sub);
    EXPECT_EQ(window.Texts("File1"), QStringList{"inner.bin"});
    EXPECT_EQ(window.List("List1")->count(), 0);
    EXPECT_EQ(window.Main->windowTitle(), commandLine.empty()
                                              ? QStringLiteral("Tarvolin v1.3 32-bit")
                                              : QStringLiteral("Tarvolin v1.3"));
  }
}

// Where the rules leave only a guess (a script with no name to go by), the
// learned model is asked after the result is shown, and its answer joins the
// type's description and the details.
TEST(Conveniences, TheContentModelIsAskedWhereTheRulesOnlyGuess) {
  testing::ScratchDirectory scratch;
  scratch.Write("script",
                "import os\n\ndef main():\n    print(os.getcwd())\n\n"
                "if __name__ == \"__main__\":\n    main()\n");
  Window window("", scratch.Path());
  window.Activate();
  window.Select("script");
  QWidget* header = window.Control("List1");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return header->accessibleDescription().contains("content model: "); }, 20000))
      << header->accessibleDescription().toStdString();
  EXPECT_TRUE(header->accessibleDescription().contains(", guess, by "));
  EXPECT_TRUE(
      header->accessibleDescription().contains(QRegularExpression(", score [01]\\.\\d\\d")));
  window.Main->findChild<QAction*>(QStringLiteral("Details"))->trigger();
  ASSERT_EQ(window.Messages.size(), 1u);
  EXPECT_TRUE(window.Messages[0].contains("  Content model: Python source"))
      << window.Messages[0].toStdString();
}

// The file list's commands hand the selected file to the desktop: to its
// default program, after a warning when the name misfits the type, and its
// folder to the file manager. Files drag out as file URLs, and a drag over
// the window is shown.
TEST(Conveniences, TheFileListHandsFilesToTheDesktop) {
  testing::ScratchDirectory scratch;
  const std::string gif = scratch.Write("a.gif", GifBytes);
  const std::string zip =
      scratch.Write("b.gif", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  std::vector<QUrl> opened;
  std::vector<QString> asked;
  bool answer = false;
  MainWindow mainWindow({.CommandLine = {},
                         .CurrentDirectory = scratch.Path(),
                         .Drives = {"/"},
                         .ShowMessage = [](const QString&) {},
                         .Patience = std::chrono::seconds(20),
                         .OpenFiles = {},
                         .Confirm =
                             [&](const QString& text) {
                               asked.push_back(text);
                               return answer;
                             },
                         .OpenUrl = [&](const QUrl& url) { opened.push_back(url); }});
  auto* file1 = mainWindow.findChild<QListView*>(QStringLiteral("File1"));
  auto* open = mainWindow.findChild<QAction*>(QStringLiteral("OpenWithDefault"));
  auto* show = mainWindow.findChild<QAction*>(QStringLiteral("ShowInFolder"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return file1->model()->rowCount() == 2; }, 20000));

  file1->setCurrentIndex(file1->model()->index(0, 0));
  open->trigger();
  EXPECT_TRUE(asked.empty()) << "a name that fits is opened at once";
  show->trigger();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], FileUrl(gif));
  EXPECT_EQ(opened[1], FileUrl(scratch.Path()));

  file1->setCurrentIndex(file1->model()->index(1, 0));
  open->trigger();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].contains("does not fit")) << asked[0].toStdString();
  EXPECT_EQ(opened.size(), 2u) << "declined";
  answer = true;
  open->trigger();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[2], FileUrl(zip));
  // With its result cleared (a key in the pattern box), the file is not
  // opened unasked either.
  answer = false;
  QTest::keyClick(mainWindow.findChild<QWidget*>(QStringLiteral("Combo1")), Qt::Key_A);
  open->trigger();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(opened.size(), 3u);

  EXPECT_TRUE(file1->dragEnabled());
  const std::unique_ptr<QMimeData> dragged(file1->model()->mimeData({file1->model()->index(0, 0)}));
  EXPECT_EQ(dragged->urls(), QList<QUrl>{FileUrl(gif)});

  auto* highlight = mainWindow.findChild<QWidget*>(QStringLiteral("DropHighlight"));
  QMimeData data;
  data.setUrls({FileUrl(gif)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&mainWindow, &enter);
  EXPECT_FALSE(highlight->isHidden());
  QDragLeaveEvent leave;
  QApplication::sendEvent(&mainWindow, &leave);
  EXPECT_TRUE(highlight->isHidden());
}

// -- Copying the result -----------------------------------------------------------------

// The whole result of GifBytes named a.gif, as the clipboard gets it. The
// dump's control bytes are the placeholders the window draws (white bullets).
QString CopiedGif() {
  const QString dots(16, QChar(0x25E6));
  return QStringLiteral(
             "Header(s):\n"
             "Graphics Interchange Format (gif)\n"
             "Version= 89a\n"
             "Size= 2*3\n"
             "Colors= 256\n"
             "Extension:\n"
             "Graphics Interchange Format (CompuServe GIF)\n"
             "First 128 bytes:\n"
             "    0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F   0123456789ABCDEF\n"
             "00: 47 49 46 38 39 61 02 00|03 00 F7 00 00 00 00 00| GIF89a") +
         QString(2, QChar(0x25E6)) + QString(2, QChar(0x25E6)) + QChar(0x00F7) +
         QString(5, QChar(0x25E6)) + QLatin1Char('\n') + [&] {
           QString rows;
           for (const char* label : {"10", "20", "30", "40", "50", "60", "70"}) {
             rows += QString::fromLatin1(label) +
                     QStringLiteral(": 00 00 00 00 00 00 00 00|00 00 00 00 00 00 00 00| ") + dots +
                     QLatin1Char('\n');
           }
           return rows;
         }();
}

// What copying adds after the designed result of a.gif at Path: the type,
// libmagic's line and the path.
QString CopiedGifType(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const auto magic = magic::MagicLibrary().DescribeOpenFile(descriptor);
  ::close(descriptor);
  return QStringLiteral("Type:\nGIF image (image/gif), certain, by the header\nlibmagic:\n") +
         QString::fromStdString(magic->Description + " (" + magic->Mime + ")") +
         QStringLiteral("\nPath:\n") + QString::fromStdString(path) + QLatin1Char('\n');
}

TEST(Conveniences, CtrlCCopiesTheWholeResultFromEachPartOfIt) {
  testing::ScratchDirectory scratch;
  const std::string gif = scratch.Write("a.gif", GifBytes);
  for (const char* control : {"List1", "Label7", "List2"}) {
    SCOPED_TRACE(control);
    Window window("", scratch.Path());
    window.Activate();
    window.Select("a.gif");
    QApplication::clipboard()->clear();
    QWidget* widget = window.Control(control);
    // A click gives each of them the focus, the extension text included.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    ASSERT_EQ(QApplication::focusWidget(), widget);
    QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), CopiedGif() + CopiedGifType(gif));
  }
}

// Right after a start in the compact layout the focus is on "&Open": Ctrl+C
// copies there as anywhere, and Return presses the button as Space does.
TEST(Conveniences, TheKeysWorkOnTheFocusedButtonRightAfterStart) {
  testing::ScratchDirectory scratch;
  const std::string gif = scratch.Write("a.gif", GifBytes);
  Window window(gif, scratch.Path());
  window.Activate();
  QWidget* open = window.Control("Command2");
  ASSERT_EQ(QApplication::focusWidget(), open);
  QApplication::clipboard()->clear();
  QTest::keyClick(open, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), CopiedGif() + CopiedGifType(gif));
  QTest::keyClick(open, Qt::Key_Return);
  EXPECT_TRUE(open->isHidden());
  EXPECT_FALSE(window.FileList()->isHidden());
  EXPECT_EQ(QApplication::focusWidget(), window.FileList());
}

TEST(Conveniences, TheContextMenuCopiesTheWholeResultOrOneLine) {
  testing::ScratchDirectory scratch;
  const std::string gif = scratch.Write("a.gif", GifBytes);
  struct MenuCase {
    const char* Name;
    const char* Control;
    const char* Command;
    QString Copied;
  };
  const MenuCase cases[] = {
      {"Copy on the header list", "List1", "&Copy", CopiedGif() + CopiedGifType(gif)},
      {"Copy line on the header list", "List1", "Copy &line", "Version= 89a"},
      {"Copy line on the extension text", "Label7", "Copy &line",
       "Graphics Interchange Format (CompuServe GIF)"},
      {"Copy line on the dump, control bytes as dots", "List2", "Copy &line",
       CopiedGif().section(QLatin1Char('\n'), 9, 9)},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Window window("", scratch.Path());
    window.Activate();
    window.Select("a.gif");
    QApplication::clipboard()->clear();
    QWidget* widget = window.Control(c.Control);
    auto* list = qobject_cast<QListWidget*>(widget);
    // The second row of a list (the first of the dump), or the label.
    const QPoint point =
        list ? list->visualItemRect(list->item(std::string(c.Control) == "List1" ? 1 : 0)).center()
             : QPoint(4, 4);
    QStringList commands;
    WhenShown([&](QWidget& shown) {
      auto* menu = qobject_cast<QMenu*>(&shown);
      ASSERT_NE(menu, nullptr);
      for (QAction* action : menu->actions()) {
        commands << action->text();
        if (action->text() == QLatin1String(c.Command)) action->trigger();
      }
      menu->close();
    });
    Q_EMIT widget->customContextMenuRequested(point);
    EXPECT_EQ(commands, (QStringList{"&Copy", "Copy &line", "", "&Details"}));
    EXPECT_EQ(QApplication::clipboard()->text(), c.Copied);
  }
}

// Without a mouse: Shift+F10 opens the context menu of the control with the
// focus, whose commands have access keys, and F10 takes the keyboard to the
// menu bar, where Right and Return choose "&About".
TEST(Conveniences, TheKeyboardOpensTheContextMenusAndTheMenuBar) {
  testing::ScratchDirectory scratch;
  scratch.Write("a.gif", GifBytes);
  for (const char* name : {"List1", "Label7", "List2"}) {
    SCOPED_TRACE(name);
    Window window("", scratch.Path());
    window.Activate();
    window.Select("a.gif");
    QWidget* control = window.Control(name);
    control->setFocus(Qt::TabFocusReason);
    QStringList commands;
    WhenShown([&](QWidget& shown) {
      if (auto* menu = qobject_cast<QMenu*>(&shown)) {
        for (QAction* action : menu->actions()) commands << action->text();
      }
    });
    QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(commands.contains("&Copy")) << commands.join(',').toStdString();
    EXPECT_TRUE(commands.contains("Copy &line"));
  }
  Window window("", scratch.Path());
  window.Activate();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
  auto* menuBar = window.Main->findChild<QMenuBar*>();
  ASSERT_NE(menuBar->activeAction(), nullptr);
  EXPECT_EQ(menuBar->activeAction()->text(), "&Quit");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(window.Messages.size(), 1u) << "About was chosen";
}

// Today's type without the mouse: the header list's description tells it a
// screen reader with its confidence, and "Details" (Ctrl+I, or the context
// menu) shows every witness's answer; with no file shown there is nothing to
// tell.
TEST(Conveniences, TheTypeIsToldWithoutTheMouse) {
  testing::ScratchDirectory scratch;
  const std::string gif = scratch.Write("a.gif", GifBytes);
  // A ZIP named .gif: its directory and its name disagree.
  const std::string zip =
      scratch.Write("b.gif", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  Window window("", scratch.Path());
  window.Activate();
  auto* details = window.Main->findChild<QAction*>(QStringLiteral("Details"));
  ASSERT_NE(details, nullptr);
  EXPECT_FALSE(details->isEnabled());
  QWidget* header = window.Control("List1");
  const QString own = header->accessibleDescription();

  window.Select("a.gif");
  EXPECT_EQ(header->accessibleDescription(),
            own + ". Type: GIF image (image/gif), certain, by the header");
  QTest::keyClick(window.FileList(), Qt::Key_I, Qt::ControlModifier);
  ASSERT_EQ(window.Messages.size(), 1u);
  const QStringList lines = window.Messages[0].split('\n');
  EXPECT_EQ(lines[0], QString::fromStdString(gif));
  EXPECT_TRUE(lines.contains("Type: GIF image (image/gif)"));
  EXPECT_TRUE(lines.contains("  Header: image/gif, a signature"));
  EXPECT_TRUE(lines.contains("  Container's directory: nothing"));
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
    return line.startsWith("  libmagic: GIF image data");
  }));

  window.Select("b.gif");
  ASSERT_TRUE(details->isEnabled());
  details->trigger();
  ASSERT_EQ(window.Messages.size(), 2u);
  EXPECT_TRUE(window.Messages[1].contains("Name: does not fit the type"))
      << window.Messages[1].toStdString();
  EXPECT_TRUE(window.Messages[1].contains("Candidates, best first:"));
  EXPECT_TRUE(header->accessibleDescription().contains("the name does not fit it"));

  QTest::keyClick(window.Control("Combo1"), Qt::Key_A);
  EXPECT_EQ(header->accessibleDescription(), own) << "cleared with the outputs";
  EXPECT_FALSE(details->isEnabled());
}

// -- Tooltips where the lists are too narrow -----------------------------------------------

TEST(Conveniences, LongMountPointsAreCutInTheMiddleWithTheWholePathAsTooltip) {
  testing::ScratchDirectory scratch;
  const std::string folder = "/media/a-folder-with-a-name-far-too-long-for-the-drive-list";
  Window window("", scratch.Path(), {"/", folder + "/disk-one", folder + "/disk-two"});
  auto* drive1 = window.Control<QComboBox>("Drive1");
  ASSERT_EQ(drive1->count(), 3);
  EXPECT_EQ(drive1->itemText(0), "/");
  const QString first = drive1->itemText(1);
  const QString second = drive1->itemText(2);
  EXPECT_TRUE(first.contains(QChar(0x2026))) << first.toStdString();
  EXPECT_TRUE(first.startsWith("/med")) << first.toStdString();
  // Cut where the two would read the same: their ends tell them apart.
  EXPECT_TRUE(first.endsWith("one")) << first.toStdString();
  EXPECT_TRUE(second.endsWith("two")) << second.toStdString();
  EXPECT_EQ(drive1->itemData(1, Qt::ToolTipRole).toString(),
            QString::fromStdString(folder + "/disk-one"));
  drive1->setCurrentIndex(2);
  EXPECT_EQ(drive1->toolTip(), QString::fromStdString(folder + "/disk-two"));
  // The popup has room for every path whole, and shows it so.
  const int whole =
      drive1->fontMetrics().horizontalAdvance(QString::fromStdString(folder + "/disk-one"));
  EXPECT_GE(drive1->view()->minimumWidth(), whole);
  EXPECT_GE(drive1->view()->sizeHintForColumn(0), whole);
  // A screen reader reads each path whole too.
  EXPECT_EQ(drive1->itemData(1, Qt::AccessibleTextRole).toString(),
            QString::fromStdString(folder + "/disk-one"));
}

TEST(Conveniences, LongFileNamesHaveThemselvesAsTooltip) {
  testing::ScratchDirectory scratch;
  const std::string longName = "a-file-name-much-wider-than-the-file-list-can-show.txt";
  scratch.Write(longName, "x");
  scratch.Write("short.txt", "x");
  Window window("", scratch.Path());
  const QAbstractItemModel& file1 = *window.FileList()->model();
  ASSERT_EQ(file1.rowCount(), 2);
  EXPECT_EQ(file1.index(0, 0).data(Qt::ToolTipRole).toString(), QString::fromStdString(longName));
  EXPECT_EQ(file1.index(1, 0).data(Qt::ToolTipRole).toString(), QString());
}

}  // namespace
}  // namespace tarvolin
