// The window driven through its widgets: layouts, browsing, the pattern box,
// the command line, the dump display and the messages.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/analysis_run.h"
#include "analysis/charset.h"
#include "analysis/dump.h"
#include "app/browse_lists.h"
#include "app/dump_display.h"
#include "app/extension_label.h"
#include "app/main_window.h"
#include "app/window_icon.h"
#include "app/window_view.h"
#include "identify/extension/extension_table.h"
#include "tests/support/scratch_directory.h"
#include "window_fixture.h"

namespace tarvolin {
namespace {

// Adds the checks shared by the tests below to the fixture, whose constructors it inherits: a
// command line, a start directory and, where a test needs it, a list of drives. An empty command
// line gives the browse layout, a path the compact one.
struct Window : testing::WindowUnderTest {
  using WindowUnderTest::WindowUnderTest;

  // A twip is 1/1440 inch, so the pixel values follow the window's own DPI, taken separately for
  // each axis. At 96 DPI a pixel is 15 twips: 8145 x 5265 twips become 543 x 351 pixels.
  QRect Pixels(const TwipRect& rect) const {
    const int x = Main->logicalDpiX();
    const int y = Main->logicalDpiY();
    return {TwipsToPixels(rect.Left, x), TwipsToPixels(rect.Top, y), TwipsToPixels(rect.Width, x),
            TwipsToPixels(rect.Height, y)};
  }

  QStringList FileNames() const { return Texts("File1"); }

  void ExpectOutputsEmpty() const {
    EXPECT_EQ(List("List1")->count(), 0);
    EXPECT_EQ(List("List2")->count(), 0);
    EXPECT_EQ(Control<QLabel>("Label7")->text(), QString());
  }

  // The window shows exactly what an analysis of its own state makes of the
  // file, decoded.
  void ExpectShowsAnalysisOf(const std::string& path) const {
    // Checked first because the comparison run below takes its path from the window's state.
    // Without this, a window that had analysed some other file would agree with itself and pass.
    EXPECT_EQ(Main->State().FilePath, path);
    // A fresh state gets just the path and the bare name, so results left in the window's state by
    // an earlier analysis cannot leak into the expected lines.
    AnalysisState state;
    state.FilePath = Main->State().FilePath;
    state.FileName = Main->State().FileName;
    RecordingView recording;
    PosixFileAccess files;
    AnalysisRun run{state, recording, files};
    AnalyzeFile(run);
    QStringList list1, list2;
    // The recording holds Windows-1252 bytes while the widgets hold QStrings, so both sides must
    // be decoded the same way before they can be compared.
    for (const std::string& line : recording.HeaderLines) list1 << FromWindows1252(line);
    for (const std::string& row : recording.DumpRows) list2 << FromWindows1252(row);
    EXPECT_EQ(Texts("List1"), list1);
    EXPECT_EQ(Texts("List2"), list2);
    EXPECT_EQ(Control<QLabel>("Label7")->text(), FromWindows1252(recording.ExtensionText));
  }

  // Centred in the area the desktop's panels leave; never above or left of
  // it, so the caption and the menu stay on screen.
  void ExpectCentred() const {
    const QRect area = Main->screen()->availableGeometry();
    // OuterSize() is in twips and must become pixels before it can be set against the screen's
    // area.
    const QRect outer = Pixels({0, 0, Main->OuterSize().Width, Main->OuterSize().Height});
    // The max() is what pins an oversized window. With an area 1000 pixels wide at x = 0 and a
    // window of 1200, centring gives -100, and the clamp puts it at 0; a window of 800 lands at
    // 100 either way.
    EXPECT_EQ(Main->pos(),
              QPoint(std::max(area.x(), area.x() + (area.width() - outer.width()) / 2),
                     std::max(area.y(), area.y() + (area.height() - outer.height()) / 2)));
  }

  // Every control of the layout at its place; a label may be wider than
  // designed when its caption needs the room, never narrower. "&Open" leaves
  // Command2, hidden, where the compact layout put it.
  enum class Layout { Browse, Compact, OpenedFromCompact };
  void ExpectLayout(Layout layout) const {
    const bool compact = layout == Layout::Compact;
    for (const LayoutPlacement& placement : LayoutControls) {
      SCOPED_TRACE(std::string(placement.Control));
      if (placement.Control == "Command2" && layout == Layout::OpenedFromCompact) {
        // Position and size are both compared exactly here: the button must not have been moved by
        // the switch to the browse layout, although the other controls of the table were.
        EXPECT_EQ(Control(std::string(placement.Control).c_str())->geometry(),
                  Pixels(placement.Compact));
        continue;
      }
      // OpenedFromCompact takes the browse rectangle like Browse does; Command2 was the one
      // exception and has already been dealt with above.
      const QRect designed = Pixels(compact ? placement.Compact : placement.Browse);
      const QWidget* widget = Control(std::string(placement.Control).c_str());
      EXPECT_EQ(widget->pos(), designed.topLeft());
      EXPECT_EQ(widget->height(), designed.height());
      if (qobject_cast<const QLabel*>(widget)) {
        EXPECT_GE(widget->width(), designed.width());
      } else {
        EXPECT_EQ(widget->width(), designed.width());
      }
    }
    for (const Placement& placement : BrowsingControls) {
      SCOPED_TRACE(std::string(placement.Control));
      const QWidget* widget = Control(std::string(placement.Control).c_str());
      // These controls have a single rectangle for both layouts. The compact layout hides them but
      // does not move them, so their position is checked even while they are hidden.
      EXPECT_EQ(widget->pos(), Pixels(placement.Rect).topLeft());
      // isHidden() reads the control's own flag, so the check works before the window is shown.
      // isVisible() would be false for each child of a window not yet on screen.
      EXPECT_EQ(widget->isHidden(), compact);
    }
    const TwipSize outer = compact ? CompactOuterSize : BrowseOuterSize;
    EXPECT_EQ(Main->OuterSize().Width, outer.Width);
    EXPECT_EQ(Main->OuterSize().Height, outer.Height);
    // The non-client area is taken off in twips, before the conversion, so that the result is
    // rounded once and not as a difference of two rounded numbers.
    EXPECT_EQ(Main->centralWidget()->size(),
              Pixels({0, 0, outer.Width - NonClientArea.Width, outer.Height - NonClientArea.Height})
                  .size());
  }
};

// Pads with 0x01 to 128 bytes, which fills the eight dump rows at sixteen bytes a row. A start
// longer than 128 bytes would be cut off by the resize.
std::string Bytes128(const std::string& start) {
  std::string bytes = start;
  bytes.resize(128, '\x01');
  return bytes;
}

TEST(MainWindow, StartsInTheBrowseLayoutWithoutACommandLine) {
  testing::ScratchDirectory scratch;
  scratch.Write("a.bin", "abc");
  Window window("", scratch.Path());
  EXPECT_EQ(window.Main->windowTitle(), "Tarvolin v1.3 32-bit");
  EXPECT_TRUE(window.Control("Command2")->isHidden());
  window.ExpectOutputsEmpty();
  window.ExpectLayout(Window::Layout::Browse);
  // The literal size backs up ExpectLayout, which works from the layout constants themselves and
  // so would follow a mistaken change to them without failing.
  EXPECT_EQ(window.Main->centralWidget()->size(), window.Pixels({0, 0, 8145, 5265}).size());
  window.ExpectCentred();
  EXPECT_EQ(window.Main->DirectoryPath(), scratch.Path());
  EXPECT_EQ(window.FileNames(), QStringList{"a.bin"});
  EXPECT_EQ(window.Control<QComboBox>("Combo1")->currentText(), "*.*");
  EXPECT_EQ(window.Control<QComboBox>("Combo1")->count(), 1);
  EXPECT_TRUE(window.Messages.empty());
}

// The window icon has every size the desktop's theme has, drawn, not
// stretched at need from 32 x 32.
TEST(MainWindow, TheWindowIconComesInEveryThemeSize) {
  const QList<QSize> sizes = WindowIcon().availableSizes();
  for (int size : {16, 32, 48, 64, 128, 256})
    EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
}

TEST(MainWindow, TheMenuBarHoldsTwoDirectCommands) {
  testing::ScratchDirectory scratch;
  Window window("", scratch.Path());
  const QList<QAction*> actions = window.Main->menuBar()->actions();
  // An assertion that stops the test, since the lines below index the list.
  // AboutShowsFourteenLines relies on this order too: it triggers the action at index 1.
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0]->objectName(), "quit");
  EXPECT_EQ(actions[0]->text(), "&Quit");
  EXPECT_EQ(actions[1]->objectName(), "about");
  EXPECT_EQ(actions[1]->text(), "&About");
  // An action without a submenu runs as soon as it is clicked in the menu bar.
  for (QAction* action : actions) EXPECT_EQ(action->menu(), nullptr);
}

TEST(MainWindow, TheKeyboardVisitsTheControlsInTabOrder) {
  testing::ScratchDirectory scratch;
  Window window("", scratch.Path());
  const QStringList order{"File1",    "Combo1", "Dir1",  "Drive1",
                          "Command2", "Label7", "List1", "List2"};
  QStringList visited;
  QWidget* widget = window.Control("File1");
  do {
    // The focus chain also holds widgets that are not in the list, such as the inner parts of the
    // combo boxes and lists, so names outside the expected order are passed over and a name is
    // recorded once.
    if (order.contains(widget->objectName()) && !visited.contains(widget->objectName())) {
      visited << widget->objectName();
    }
    // The chain is a ring, so the walk comes back to File1 and the loop ends. Hidden widgets stay
    // in the chain, which is why Command2 is found although the browse layout hides it.
    widget = widget->nextInFocusChain();
  } while (widget != window.Control("File1"));
  EXPECT_EQ(visited, order);
}

// Run at a scale factor that makes the window larger than the screen
// (centring_at_scale_2): its caption and menu stay on screen, in both layouts.
TEST(Centring, AWindowLargerThanTheScreenKeepsItsCaptionAndMenuOnIt) {
  testing::ScratchDirectory scratch;
  const std::string file = scratch.Write("a.bin", "a");
  for (const std::string& commandLine : {std::string(), file}) {
    SCOPED_TRACE(commandLine.empty() ? "browse layout" : "compact layout");
    Window window(commandLine, scratch.Path());
    window.Main->show();
    // The frame's geometry is reliable only once the window system has really put the window up;
    // asking before that could give a frame without its caption.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Main.get()));
    const QRect area = window.Main->screen()->availableGeometry();
    const QRect frame = window.Main->frameGeometry();
    // At a scale factor where the window fits, the clamping has nothing to do and the checks would
    // prove nothing. The skip leaves the whole test, not just this turn of the loop.
    if (frame.width() <= area.width() && frame.height() <= area.height()) {
      GTEST_SKIP() << "the window fits the screen at this scale factor";
    }
    EXPECT_GE(window.Main->frameGeometry().top(), area.top());
    EXPECT_GE(window.Main->frameGeometry().left(), area.left());
    EXPECT_TRUE(area.contains(window.Main->menuBar()->mapToGlobal(QPoint(0, 0))));
  }
}

TEST(MainWindow, AFileOnTheCommandLineIsAnalyzedInTheCompactLayout) {
  testing::ScratchDirectory scratch;
  // The text is exactly sixteen bytes, one full dump row, and the padding fills the other seven.
  const std::string path = scratch.Write("hello.txt", Bytes128("Hello, world! 12"));
  Window window(path, "/");
  EXPECT_EQ(window.Main->windowTitle(), QString::fromStdString("Tarvolin " + path));
  window.ExpectLayout(Window::Layout::Compact);
  EXPECT_FALSE(window.Control("Command2")->isHidden());
  window.ExpectShowsAnalysisOf(path);
  ASSERT_EQ(window.List("List2")->count(), 8);
  // The 27 characters are the four of "00: " and eight bytes in hex, at two digits each with seven
  // spaces between them: 4 + 16 + 7.
  EXPECT_EQ(window.List("List2")->item(0)->text().left(27), "00: 48 65 6C 6C 6F 2C 20 77");
  EXPECT_EQ(window.Main->State().FilePath, path);
  // The bare name is filled in by a selection in the file list, as
  // SelectingAFileAnalyzesItByItsFullPath checks; a file from the command line has a path alone.
  EXPECT_EQ(window.Main->State().FileName, "");
  window.ExpectCentred();
  // A null override cursor means that no busy pointer is left on the application's stack after the
  // analysis.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(MainWindow, QuotesOnTheCommandLineStayPartOfThePath) {
  testing::ScratchDirectory scratch;
  const std::string path = scratch.Write("quoted.txt", "text");
  const std::string quoted = "\"" + path + "\"";
  Window window(quoted, "/");
  EXPECT_EQ(window.Main->windowTitle(), QString::fromStdString("Tarvolin " + quoted));
  EXPECT_EQ(window.Main->State().FilePath, quoted);
  // With the quotes kept, the path names no file. A missing file is reported as a line in the
  // header list, not as a message, unlike the unreadable paths tested further down.
  EXPECT_EQ(window.Texts("List1"), QStringList{"File doesn't exist"});
  EXPECT_EQ(window.List("List2")->count(), 0);
  EXPECT_TRUE(window.Messages.empty());
}

TEST(MainWindow, TheCaptionShowsTheCommandLineAsItStandsEvenWithQtsModifiedMark) {
  // Qt takes a lone "[*]" in a window title as the place of its modified mark and leaves it out of
  // the shown title, so such text has to be escaped to survive. windowTitle() would give back the
  // text as it was set, hence the look at the native window.
  Window window("/no/such/a[*]b [*]", "/");
  window.Main->winId();  // the native window, whose title is what is shown
  EXPECT_EQ(window.Main->windowHandle()->title(), QStringLiteral("Tarvolin /no/such/a[*]b [*]"));
}

TEST(MainWindow, AFileThatCannotBeReadGivesOneMessageAndTheDefaultPointer) {
  testing::ScratchDirectory scratch;
  struct Case {
    std::string Path;
    QString Message;
  };
  // Opening a pipe that nobody writes to can block, so the first case also fails by hanging if the
  // file's type is not looked at in time. The 300 characters of the second exceed the usual limit
  // of 255 bytes for one name.
  const Case cases[] = {
      {scratch.MakePipe("pipe"), "Not a regular file (named pipe)"},
      // A path that cannot be looked up is no missing file.
      {scratch.Path() + "/" + std::string(300, 'n'), "File name too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message.toStdString());
    Window window(c.Path, "/");
    ASSERT_EQ(window.Messages.size(), 1u);
    EXPECT_EQ(window.Messages[0], c.Message);
    EXPECT_EQ(window.List("List1")->count(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

TEST(MainWindow, OpenSwitchesToTheBrowseLayoutInTheCurrentDirectory) {
  testing::ScratchDirectory files;
  testing::ScratchDirectory start;
  start.Write("here.bin", "x");
  const std::string path = files.Write("there.bin", "y");
  // The file and the start directory lie in different folders, so the checks below can tell
  // whether the browse layout opens at the current directory or at the analysed file's folder.
  Window window(path, start.Path());
  window.Main->show();
  window.Control<QPushButton>("Command2")->click();
  window.ExpectOutputsEmpty();
  window.ExpectLayout(Window::Layout::OpenedFromCompact);
  EXPECT_EQ(window.Main->windowTitle(), "Tarvolin v1.3");
  EXPECT_TRUE(window.Control("Command2")->isHidden());
  window.ExpectCentred();
  EXPECT_EQ(window.Main->DirectoryPath(), start.Path());
  EXPECT_EQ(window.FileNames(), QStringList{"here.bin"});
  EXPECT_EQ(window.Main->focusWidget(), window.Control("File1"));
  // The state is left alone until the next selection.
  EXPECT_EQ(window.Main->State().FilePath, path);
}

TEST(MainWindow, SelectingAFileAnalyzesItByItsFullPath) {
  testing::ScratchDirectory scratch;
  const std::string path = scratch.Write("data.bin", Bytes128("\x89PNG\r\n\x1A\n"));
  Window window("", scratch.Path());
  window.Select("data.bin");
  EXPECT_EQ(window.Main->State().FileName, "data.bin");
  EXPECT_EQ(window.Main->State().FilePath, path);
  window.ExpectShowsAnalysisOf(path);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(MainWindow, AFileInTheRootDirectoryGetsOneSeparator) {
  Window window("", "/");
  // What lies in the root directory depends on the machine, so the test takes whichever file comes
  // first and is skipped where there is none.
  if (window.FileList()->model()->rowCount() == 0) GTEST_SKIP() << "no file in / to select";
  window.SelectRow(0);
  const std::string name = window.Main->State().FileName;
  // The root's path already ends in the separator, so joining it the usual way would give
  // "//name".
  EXPECT_EQ(window.Main->State().FilePath, "/" + name);
}

// A name cannot pass for another: the marks that reorder or hide text show
// as the command line's line form writes them, in the file list, the
// directory list and the caption, and the file is still analysed by its
// own bytes.
TEST(MainWindow, NamesShowTheirControlAndDirectionMarksVisibly) {
  struct NameCase {
    const char* Name;
    const char* Bytes;
    const char* Shown;
  };
  // Unsafe characters are written as their UTF-8 bytes in hex: U+202E is E2 80 AE and shows as
  // \xe2\x80\xae. A backslash is doubled, so that a name spelled with a literal \x0a differs from
  // one that holds a line break.
  const NameCase cases[] = {
      {"a right-to-left override", "invoice\u202Egpj.exe", "invoice\\xe2\\x80\\xaegpj.exe"},
      {"an isolate", "a\u2067b.txt", "a\\xe2\\x81\\xa7b.txt"},
      {"a line break and a tab", "two\nlines\t.txt", "two\\x0alines\\x09.txt"},
      {"a byte that is not UTF-8", "caf\xE9.gif", "caf\\xe9.gif"},
      {"a backslash", "back\\slash", "back\\\\slash"},
      {"plain letters of any script", "\u00E9t\u00E9.txt", "\u00E9t\u00E9.txt"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::ScratchDirectory scratch;
    // The folder carries the same odd characters as the file, which lets one case test the
    // directory list as well. The prefix keeps the two names apart.
    const std::string folder = scratch.MakeDirectory(std::string("in ") + c.Bytes);
    const std::string path = scratch.Write(std::string("in ") + c.Bytes + "/" + c.Bytes, "GIF89a");
    Window browse("", folder);
    EXPECT_EQ(browse.Texts("File1"), QStringList{QString::fromUtf8(c.Shown)});
    EXPECT_TRUE(browse.Texts("Dir1").contains(QStringLiteral("in ") + QString::fromUtf8(c.Shown)));
    browse.Select(c.Bytes);
    EXPECT_EQ(browse.Main->State().FilePath, path);
    // The dump rows show that the file was opened by its real bytes; the escaped form on screen
    // names no file on disk.
    EXPECT_EQ(browse.List("List2")->count(), 8);
    // The caption holds the whole path, folder included, so the check that follows is tied to the
    // last separator and looks at the file's own name.
    Window compact(path, folder);
    EXPECT_TRUE(
        compact.Main->windowTitle().endsWith(QStringLiteral("/") + QString::fromUtf8(c.Shown)))
        << compact.Main->windowTitle().toStdString();
  }
}

TEST(MainWindow, ANameThatIsNotUtf8IsStillAnalyzed) {
  testing::ScratchDirectory scratch;
  // The byte E9 followed by a full stop is not valid UTF-8. Turning the name into a QString and
  // back would replace that byte, and the resulting path would lead to no file.
  const std::string name = "caf\xE9.gif";
  const std::string path = scratch.Write(name, Bytes128("GIF89a"));
  Window window("", scratch.Path());
  window.Select(name);
  EXPECT_EQ(window.Main->State().FilePath, path);
  EXPECT_NE(window.Texts("List1"), QStringList{"File doesn't exist"});
  EXPECT_EQ(window.List("List2")->count(), 8);
}

TEST(MainWindow, AHeaderLineWiderThanItsListIsScrolledToNotCutShort) {
  testing::ScratchDirectory scratch;
  scratch.Write("notes.txt", "hello\r\n");
  Window window("", scratch.Path());
  window.Main->show();
  window.Select("notes.txt");
  // The list lays out its rows and sets the scroll bar's range from pending events, so these must
  // run before the range is read.
  QApplication::processEvents();
  QListWidget* list1 = window.List("List1");
  EXPECT_EQ(list1->textElideMode(), Qt::ElideNone);
  EXPECT_GT(list1->horizontalScrollBar()->maximum(), 0);
  EXPECT_TRUE(list1->item(0)->toolTip().startsWith(
      QStringLiteral("Could be OEM (Dos) or ANSI (Windows) text")))
      << list1->item(0)->toolTip().toStdString();
}

// The header list, its lines and the extension text have the file's type
// and libmagic's description as their tooltips, and leave every text the
// window shows as it was: the header list says what the file is by the
// records' type first, libmagic's description on its own line after it; the
// extension text has the description alone.
TEST(MainWindow, TheTypeAndTheSecondOpinionAreTheTooltipsOfTheVerdicts) {
  testing::ScratchDirectory scratch;
  // The lengths are given because the text holds zero bytes, at which a plain C string would end.
  // The 26 bytes are the signature (8), the chunk's length and name (8), width and height of 1
  // (8), bit depth 8 and colour type 6, which is RGBA. The zeros after them include the interlace
  // flag.
  const std::string png =
      std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x01\0\0\0\x01\x08\x06", 26) +
      std::string(30, '\0');
  scratch.Write("photo.png", png);
  scratch.Write("zeros.bin", std::string(16, '\0'));
  // An ELF program's header (64-bit, little-endian, an executable for
  // x86-64) under a picture's name.
  std::string elf(
      "\x7F"
      "ELF\x02\x01\x01\0",
      8);
  // Eight zeros complete the 16 bytes of identification. Then come type 2 (executable), machine 3E
  // (x86-64) and version 1, all little-endian, and 40 zeros bring the header to its full 64 bytes.
  elf += std::string(8, '\0') + std::string("\x02\0\x3E\0\x01\0\0\0", 8) + std::string(40, '\0');
  scratch.Write("holiday.jpg", elf);
  Window window("", scratch.Path());
  QListWidget* list1 = window.List("List1");
  auto* label7 = window.Control<QLabel>("Label7");
  const QString description =
      QStringLiteral("PNG image data, 1 x 1, 8-bit/color RGBA, non-interlaced");
  const QString type = QStringLiteral("PNG image (image/png)");

  window.Select("photo.png");
  EXPECT_EQ(window.Texts("List1"), QStringList{"Portable Network Graphics (png)"});
  EXPECT_EQ(label7->text(), QStringLiteral("Portable Network Graphics image (PNG)"));
  EXPECT_EQ(list1->toolTip(), type + "\n" + description);
  EXPECT_EQ(label7->toolTip(), description);
  // A line's own tooltip starts with the line's text, so a line too wide for the list can be read
  // whole, and goes on with what the list's tooltip says.
  EXPECT_EQ(list1->item(0)->toolTip(),
            "Portable Network Graphics (png)\n" + type + "\n" + description);

  // Bytes libmagic knows nothing of ("data") have the type alone.
  window.Select("zeros.bin");
  EXPECT_EQ(list1->toolTip(), QStringLiteral("unknown (application/octet-stream)"));
  EXPECT_EQ(label7->toolTip(), QString());

  // A program named as a picture says so on hover, where the header list
  // itself knows nothing of it.
  window.Select("holiday.jpg");
  EXPECT_EQ(window.Texts("List1"), QStringList{"Unknown"});
  EXPECT_TRUE(
      list1->toolTip().startsWith(QStringLiteral("executable (application/x-executable)\n")))
      << list1->toolTip().toStdString();

  // A file that is not there has neither.
  Window missing(scratch.Path() + "/gone.png", scratch.Path());
  EXPECT_EQ(missing.List("List1")->toolTip(), QString());
  EXPECT_EQ(missing.Control<QLabel>("Label7")->toolTip(), QString());
}

TEST(MainWindow, ClearedOutputsTakeTheSecondOpinionAway) {
  testing::ScratchDirectory scratch;
  scratch.Write("notes.txt", "hello\r\n");
  Window window("", scratch.Path());
  window.Select("notes.txt");
  ASSERT_FALSE(window.List("List1")->toolTip().isEmpty());
  // A key typed into the pattern clears the outputs.
  auto* edit = window.Control<QComboBox>("Combo1");
  edit->lineEdit()->selectAll();
  QTest::keyClick(edit, Qt::Key_Asterisk);
  window.ExpectOutputsEmpty();
  EXPECT_EQ(window.List("List1")->toolTip(), QString());
  EXPECT_EQ(window.Control<QLabel>("Label7")->toolTip(), QString());
}

TEST(MainWindow, FileIdDizChosenInTheListIsNamedByItsBareName) {
  testing::ScratchDirectory scratch;
  const std::string path = scratch.Write("FILE_ID.DIZ", "Tarvolin\r\n");
  Window window("", scratch.Path());
  window.Select("FILE_ID.DIZ");
  EXPECT_EQ(window.Main->State().FileName, "FILE_ID.DIZ");
  EXPECT_EQ(window.Main->State().FilePath, path);
  window.ExpectShowsAnalysisOf(path);
}

TEST(MainWindow, AKeyInThePatternBoxClearsAtOnceAndEnterApplies) {
  testing::ScratchDirectory scratch;
  scratch.Write("a.txt", Bytes128("text"));
  scratch.Write("b.gif", Bytes128("GIF89a"));
  Window window("", scratch.Path());
  window.Select("a.txt");
  ASSERT_EQ(window.List("List2")->count(), 8);

  // Keys go to the combo box, where a user's typing arrives.
  auto* edit = window.Control<QComboBox>("Combo1");
  edit->lineEdit()->selectAll();
  QTest::keyClick(edit, Qt::Key_Asterisk);
  window.ExpectOutputsEmpty();
  EXPECT_EQ(window.FileNames(), (QStringList{"a.txt", "b.gif"}));  // not applied yet
  // Together with the asterisk typed before, the pattern is now "*.GIF". That it finds b.gif after
  // Enter shows that matching ignores case.
  QTest::keyClicks(edit, ".GIF");
  EXPECT_EQ(window.FileNames(), (QStringList{"a.txt", "b.gif"}));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(window.FileNames(), QStringList{"b.gif"});
  EXPECT_EQ(window.Control<QComboBox>("Combo1")->count(), 1);  // Enter adds no entry
}

TEST(MainWindow, ChoosingTheDropDownEntryAppliesIt) {
  testing::ScratchDirectory scratch;
  scratch.Write("a.txt", "a");
  scratch.Write("README", "r");
  Window window("", scratch.Path());
  auto* combo = window.Control<QComboBox>("Combo1");
  combo->setEditText("*.txt");
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_EQ(window.FileNames(), QStringList{"a.txt"});
  combo->setEditText("*.*");
  // Qt sends activated() for a user's choice and not for a change made by code, so the test sends
  // it by hand, after putting the entry's text in the box as a real choice would.
  Q_EMIT combo->activated(0);
  EXPECT_EQ(window.FileNames(), (QStringList{"a.txt", "README"}));
}

TEST(MainWindow, StarDotStarListsNamesWithoutADotButNoHiddenOnes) {
  testing::ScratchDirectory scratch;
  scratch.Write("README", "r");
  scratch.Write("a.txt", "a");
  scratch.Write(".hidden", "h");
  scratch.MakeDirectory("folder");
  scratch.MakePipe("pipe");
  Window window("", scratch.Path());
  // Folder and pipe are absent because the list takes regular files. The order ignores case:
  // sorted by bytes, README would come before a.txt.
  EXPECT_EQ(window.FileNames(), (QStringList{"a.txt", "README"}));
  auto* combo = window.Control<QComboBox>("Combo1");
  combo->setEditText(".*");
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_EQ(window.FileNames(), QStringList{".hidden"});
}

TEST(MainWindow, OpeningADirectoryMovesBothListsAndClearsTheOutputs) {
  testing::ScratchDirectory scratch;
  scratch.Write("top.bin", Bytes128("top"));
  const std::string sub = scratch.MakeDirectory("sub");
  scratch.Write("sub/inner.bin", "inner");
  Window window("", scratch.Path());
  window.Select("top.bin");
  ASSERT_EQ(window.List("List2")->count(), 8);

  QListWidget* dir1 = window.List("Dir1");
  const QList<QListWidgetItem*> found = dir1->findItems("sub", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  // Making an item current does not open it; the Return key does.
  dir1->setCurrentItem(found.front());
  QTest::keyClick(dir1, Qt::Key_Return);
  EXPECT_EQ(window.Main->DirectoryPath(), sub);
  EXPECT_EQ(window.Main->FileListPath(), sub);
  EXPECT_EQ(window.FileNames(), QStringList{"inner.bin"});
  window.ExpectOutputsEmpty();
  // The path runs from "/" down, the directory itself selected.
  EXPECT_EQ(dir1->item(0)->text(), "/");
  EXPECT_EQ(dir1->currentItem()->text(), "sub");
  // The new directory has no subdirectories, so the selected entry must be the last row. Anything
  // after it would be left over from the directory before.
  EXPECT_EQ(dir1->count(), dir1->currentRow() + 1);

  // Going up by the path's own entries.
  QListWidgetItem* parent = dir1->item(dir1->currentRow() - 1);
  dir1->setCurrentItem(parent);
  QTest::keyClick(dir1, Qt::Key_Return);
  EXPECT_EQ(window.Main->DirectoryPath(), scratch.Path());
}

TEST(MainWindow, ADriveThatCannotBeEnteredLeavesTheDirectoryAlone) {
  testing::ScratchDirectory scratch;
  const std::string path = scratch.Write("a.bin", Bytes128("abc"));
  const std::string missing = scratch.Path() + "/no-medium";
  Window window("", scratch.Path(), {"/", missing});
  window.Select("a.bin");
  ASSERT_EQ(window.List("List2")->count(), 8);

  auto* drive1 = window.Control<QComboBox>("Drive1");
  // The failing drive has to stay selected, as checked below: if the box went back to index 0 by
  // itself, choosing index 0 later would be no change and would send no signal.
  drive1->setCurrentIndex(1);
  ASSERT_EQ(window.Messages.size(), 1u);
  // The folder, then the system's description.
  EXPECT_EQ(window.Messages[0],
            QString::fromStdString(missing) + "\n" + QString::fromLocal8Bit(std::strerror(ENOENT)));
  EXPECT_EQ(window.Main->DirectoryPath(), scratch.Path());
  EXPECT_EQ(drive1->currentIndex(), 1);
  EXPECT_EQ(drive1->toolTip(), QString::fromStdString(missing));
  EXPECT_EQ(window.List("List2")->count(), 8);  // outputs not cleared

  drive1->setCurrentIndex(0);
  EXPECT_EQ(window.Main->DirectoryPath(), "/");
  window.ExpectOutputsEmpty();
}

TEST(MainWindow, ClickingTheSelectedFileAgainAnalyzesItAgain) {
  testing::ScratchDirectory scratch;
  scratch.Write("a.bin", Bytes128("abc"));
  Window window("", scratch.Path());
  window.Main->show();
  QListView* file1 = window.FileList();
  const QPoint centre = file1->visualRect(file1->model()->index(0, 0)).center();
  QTest::mouseClick(file1->viewport(), Qt::LeftButton, {}, centre);
  ASSERT_EQ(window.List("List2")->count(), 8);
  // The key clears the outputs without applying the pattern, so the file stays selected. The
  // second click then changes no selection, and the new analysis has to come from the click
  // itself.
  QTest::keyClick(window.Control<QComboBox>("Combo1"), Qt::Key_A);
  window.ExpectOutputsEmpty();
  QTest::mouseClick(file1->viewport(), Qt::LeftButton, {}, centre);
  EXPECT_EQ(window.List("List2")->count(), 8);
}

TEST(MainWindow, AboutShowsFourteenLines) {
  testing::ScratchDirectory scratch;
  Window window("", scratch.Path());
  window.Main->menuBar()->actions()[1]->trigger();
  ASSERT_EQ(window.Messages.size(), 1u);
  const QStringList lines = window.Messages[0].split('\n');
  ASSERT_EQ(lines.size(), 14);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "Tarvolin v1.3 32-bit");
  EXPECT_EQ(lines[4], "You can find the newest version at:");
  EXPECT_TRUE(lines[5].contains("example.org"));
  EXPECT_TRUE(lines[8].contains("example.org"));
  EXPECT_TRUE(lines[11].endsWith("example.org"));
  EXPECT_FALSE(lines[13].isEmpty());
}

// The height and widest line of Text laid out in Font as a label wraps it at
// Width, measured line by line.
QSize LaidOut(const QString& text, const QFont& font, int width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal height = 0;
  qreal widest = 0;
  // QTextLayout needs this order: a line is created, then given its width, which decides where the
  // next one starts. An invalid line marks the end of the text.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    height += line.height();
    // Wrapping happens between words only, so a single word longer than the width sticks out. The
    // natural width brings that to light, where the line's set width would not.
    widest = std::max(widest, line.naturalTextWidth());
  }
  layout.endLayout();
  return {static_cast<int>(std::ceil(widest)), static_cast<int>(std::ceil(height))};
}

// Every extension text is readable within the designed label of both layouts:
// whole, in a font no smaller than the label's smallest, or, where it cannot
// fit, as many lines as fit with the whole text first in the tooltip. CTest
// runs this at scale factors 1 to 2 as well.
TEST(ExtensionText, EveryTextIsReadableInTheLabelOfBothLayouts) {
  std::vector<QString> texts;
  for (const ExtensionRow& row : ExtensionTable())
    texts.push_back(FromWindows1252(row.Description));
  texts.push_back(FromWindows1252(DescribedFileName().Description));
  // 383 table rows and the one description kept outside the table. The exact number guards against
  // a loop that passes because texts went missing.
  ASSERT_EQ(texts.size(), 384u);
  testing::ScratchDirectory scratch;
  const std::string file = scratch.Write("a.txt", "text");
  for (const std::string& commandLine : {std::string(), file}) {
    SCOPED_TRACE(commandLine.empty() ? "the browse layout" : "the compact layout");
    Window window(commandLine, scratch.Path());
    auto* label = window.Control<ExtensionLabel>("Label7");
    int whole = 0;
    for (const QString& text : texts) {
      SCOPED_TRACE(text.toStdString());
      label->SetWholeText(text);
      // Inside the border with a pixel to spare all round.
      const QRect room = label->contentsRect().adjusted(1, 1, -1, -1);
      // Measures what the label really shows after SetWholeText, with the text and font it ended
      // up with, not the text it was given.
      const QSize needed = LaidOut(label->text(), label->font(), room.width());
      EXPECT_LE(needed.height(), room.height());
      EXPECT_LE(needed.width(), room.width());
      EXPECT_GE(label->font().pointSizeF(), ExtensionLabel::SmallestPoints);
      if (label->text() == text) {
        ++whole;
      } else {
        EXPECT_TRUE(label->toolTip().startsWith(text)) << label->toolTip().toStdString();
      }
    }
    // A short text keeps the window's own font.
    label->SetWholeText(QStringLiteral("Unknown"));
    EXPECT_EQ(label->font(), window.Main->font());
    // At most 4 of the 384 texts may be cut to the lines that fit.
    EXPECT_GE(whole, 380) << "texts shown whole";
  }
}

TEST(DumpDisplay, ControlBytesAndMissingGlyphsTakeOneVisibleCell) {
  const QFontMetrics metrics(QFont(QStringLiteral("monospace")));
  // The literal is split before B, which would otherwise be read as a third digit of the escape
  // AD.
  const QString row = QString::fromUtf8(
      "A\xC2\x9D\xC2\xAD"
      "B");  // A, U+009D, soft hyphen, B
  const QString shown = DisplayCells(row, metrics);
  // One character in, one out: if the count changed, what follows in the row would move out of its
  // column.
  ASSERT_EQ(shown.size(), row.size());
  EXPECT_EQ(shown[0], 'A');
  EXPECT_NE(shown[1], QChar(0x9D));
  EXPECT_TRUE(shown[1].isPrint());
  EXPECT_NE(shown[2], QChar(0xAD));
  EXPECT_EQ(shown[3], 'B');
  // The placeholder is no character a byte shows as: not B7's middle dot.
  const QString middleDot = FromWindows1252("\xB7");
  EXPECT_EQ(DisplayCells(middleDot, metrics), middleDot);
  EXPECT_NE(shown[1], middleDot[0]);
  for (int byte = 0; byte < 256; ++byte) {
    const QString one = FromWindows1252(std::string(1, static_cast<char>(byte)));
    // A byte whose character is itself replaced is passed over, as it shows the placeholder by
    // design. The others must differ from the placeholder, or the two could not be told apart in
    // the dump.
    if (DisplayCells(one, metrics) == one) {
      EXPECT_NE(one[0], shown[1]) << byte;
    }
  }
}

TEST(DumpDisplay, EveryByteDecodesToItsOneCharacter) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  const std::string utf8 = DecodeWindows1252(bytes);
  // Two decoders, one to QString and one to UTF-8, must agree on all 256 bytes. The size is passed
  // because the first byte is zero and would end the text at once.
  EXPECT_EQ(FromWindows1252(bytes),
            QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

TEST(DumpDisplay, TheRowsKeepTheAnalysisText) {
  testing::ScratchDirectory scratch;
  // The length of 4 keeps the leading zero byte, which would otherwise make the string empty.
  const std::string path = scratch.Write("ctl.bin", Bytes128(std::string("\x00\x1F Z", 4)));
  Window window(path, "/");
  const QString row0 = window.List("List2")->item(0)->text();
  ASSERT_EQ(row0.size(), static_cast<qsizetype>(DumpRowLength));
  // Column 53 begins the text part of the row. The bytes 00 and 1F both stand there as U+009D, the
  // very character DisplayCells replaces, so the replacement has not touched the item's text.
  EXPECT_EQ(row0.mid(53, 4), QString::fromUtf8("\xC2\x9D\xC2\x9D Z"));
}

TEST(DumpDisplay, TheRulerStandsOverItsColumnsInAnyFixedFont) {
  testing::ScratchDirectory scratch;
  Window window("", scratch.Path());
  auto* ruler = window.Control<RulerLabel>("Label1");
  auto* dump = window.List("List2");
  auto* delegate = dynamic_cast<DumpDelegate*>(dump->itemDelegate());
  ASSERT_NE(delegate, nullptr);
  const auto expectAligned = [&] {
    for (int i = 0; i < static_cast<int>(DumpRuler.size()); ++i) {
      // The dump row opens with the four characters of its offset, such as "00: ", which the ruler
      // lacks. So the ruler's character 0 stands over the row's character 4, the first hex digit.
      ASSERT_EQ(RulerCharacterX(*ruler, i), DumpCharacterX(*dump, *delegate, i + 4)) << i;
    }
    EXPECT_GE(ruler->width(),
              RulerCharacterX(*ruler, static_cast<int>(DumpRuler.size())) - ruler->x());
  };
  {
    SCOPED_TRACE("the font the window chose");
    expectAligned();
  }
  for (const char* family : {"DejaVu Sans Mono", "Noto Sans Mono", "Nimbus Mono PS"}) {
    for (double points : {8.25, 14.0}) {
      SCOPED_TRACE(std::string(family) + " at " + std::to_string(points));
      QFont font(QString::fromLatin1(family));
      font.setPointSizeF(points);
      ruler->setFont(font);
      dump->setFont(font);
      // A new font changes the width of the characters, so the ruler must be aligned again after
      // both fonts are set.
      AlignRulerOverDump(*ruler, *dump, *delegate);
      expectAligned();
    }
  }
}

TEST(DumpDisplay, TheDumpShowsWholeRowsOnly) {
  testing::ScratchDirectory scratch;
  const std::string path = scratch.Write("rows.bin", Bytes128("rows"));
  Window window(path, "/");
  QListWidget* dump = window.List("List2");
  const int row = dump->sizeHintForRow(0);
  // The hint is -1 for a row that does not exist. This check also keeps the remainder below from
  // dividing by zero.
  ASSERT_GT(row, 0);
  // No remainder means that no row is cut off at the lower edge. With rows of 14 pixels, a height
  // of 112 holds exactly eight, while 115 would show a strip of a ninth.
  EXPECT_EQ(dump->contentsRect().height() % row, 0);
  // Digits, a capital and letters that reach below the line stand for the tallest text a row has
  // to hold uncut.
  EXPECT_GE(row, QFontMetrics(dump->font()).tightBoundingRect("0Fgj").height());
}

}  // namespace
}  // namespace tarvolin
