// How quickly the window comes up over a directory, and how long its
// commonest actions take until the result is drawn. One start a run:
//   window_latency compact DIRECTORY FILE_A FILE_B [REPEATS]
//   window_latency browse DIRECTORY FILE_A FILE_B [REPEATS]
//   window_latency bare
// FILE_A and FILE_B are names in DIRECTORY. Prints, in milliseconds:
//   start_LAYOUT_ms  from entering main to the window drawn: in the compact
//                    layout with FILE_A analysed, in the browse layout with
//                    the file list drawn full
//   pattern_ms       (browse) median over REPEATS of Enter in the pattern box,
//                    alternating "*" and "*.*", to the file list redrawn
//   click_ms         (browse) median over REPEATS of a selection in the file
//                    list, alternating FILE_A and FILE_B, to the dump drawn
//   start_bare_ms    the floor of the two starts: from entering main to an
//                    empty Qt main window drawn
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/browse_lists.h"
#include "app/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Counts the paints a widget has finished.
class PaintCounter final : public QObject {
 public:
  explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
  int Paints() const { return paints_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      // Painted once the widget's own handler has run.
      static_cast<QWidget*>(watched)->removeEventFilter(this);
      QApplication::sendEvent(watched, event);
      watched->installEventFilter(this);
      ++paints_;
      return true;
    }
    return false;
  }

 private:
  int paints_ = 0;
};

// Runs the event loop until Done holds.
void RunUntil(const std::function<bool()>& done) {
  while (!done()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

int RowOf(const QAbstractItemView& list, const std::string& name) {
  const QAbstractItemModel& model = *list.model();
  for (int row = 0; row < model.rowCount(); ++row) {
    const QByteArray bytes = model.index(row, 0).data(tarvolin::BytesRole).toByteArray();
    if (bytes.toStdString() == name) return row;
  }
  return -1;
}

double Median(std::vector<double> times) {
  std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const Clock::time_point start = Clock::now();
  if (argc == 2 && std::strcmp(argv[1], "bare") == 0) {
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    const PaintCounter paints(*window.centralWidget());
    window.show();
    RunUntil([&] { return paints.Paints() > 0; });
    std::printf("start_bare_ms %.2f\n", MillisecondsSince(start));
    return 0;
  }
  if (argc < 5 || (std::strcmp(argv[1], "compact") != 0 && std::strcmp(argv[1], "browse") != 0)) {
    std::fprintf(stderr, "usage: %s compact|browse DIRECTORY FILE_A FILE_B [REPEATS] | bare\n",
                 argv[0]);
    return 2;
  }
  const bool compact = std::strcmp(argv[1], "compact") == 0;
  const std::string directory = argv[2];
  const std::string names[] = {argv[3], argv[4]};
  const int repeats = argc > 5 ? std::max(1, std::atoi(argv[5])) : 100;

  // As the program does: the browse layout's folder is read while Qt starts.
  std::shared_future<std::shared_ptr<const tarvolin::DirectoryListing>> firstListing;
  if (!compact) firstListing = tarvolin::ReadAhead(directory);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  tarvolin::MainWindow window({.CommandLine = compact ? directory + "/" + names[0] : std::string(),
                               .CurrentDirectory = directory,
                               .Drives = {"/"},
                               .ShowMessage = [](const QString&) {},
                               .Patience = tarvolin::DefaultPatience,
                               .OpenFiles = {},
                               .FirstListing = firstListing});
  auto* file1 = window.findChild<QAbstractItemView*>(QStringLiteral("File1"));
  auto* list2 = window.findChild<QListWidget*>(QStringLiteral("List2"));
  const PaintCounter fileListPaints(*file1->viewport());
  const PaintCounter dumpPaints(*list2->viewport());
  window.show();
  if (compact) {
    RunUntil([&] { return dumpPaints.Paints() > 0; });
    std::printf("start_compact_ms %.2f\n", MillisecondsSince(start));
    return 0;
  }
  // Drawn full: a paint after the list was filled. The paints are counted
  // when the names arrive, not when the loop below next looks: the paint may
  // come in the same pass of the event loop as the names.
  int paintsBeforeFilled = -1;
  const auto filled = [&] {
    if (paintsBeforeFilled < 0 && file1->model()->rowCount() > 0) {
      paintsBeforeFilled = fileListPaints.Paints();
    }
  };
  QObject::connect(file1->model(), &QAbstractItemModel::modelReset, &window, filled);
  filled();
  RunUntil([&] { return paintsBeforeFilled >= 0 && fileListPaints.Paints() > paintsBeforeFilled; });
  std::printf("start_browse_ms %.2f\n", MillisecondsSince(start));

  auto* combo1 = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
  std::vector<double> times;
  for (int i = 0; i < repeats; ++i) {
    combo1->setEditText(i % 2 == 0 ? QStringLiteral("*") : QStringLiteral("*.*"));
    QApplication::processEvents();
    const int before = fileListPaints.Paints();
    const Clock::time_point press = Clock::now();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(combo1, &enter);
    RunUntil([&] { return fileListPaints.Paints() > before && file1->model()->rowCount() > 0; });
    times.push_back(MillisecondsSince(press));
  }
  std::printf("pattern_ms %.3f\n", Median(times));

  const int rows[] = {RowOf(*file1, names[0]), RowOf(*file1, names[1])};
  if (rows[0] < 0 || rows[1] < 0) {
    std::fprintf(stderr, "both files must be listed in %s\n", directory.c_str());
    return 1;
  }
  times.clear();
  for (int i = 0; i < repeats; ++i) {
    const Clock::time_point click = Clock::now();
    file1->setCurrentIndex(file1->model()->index(rows[i % 2], 0));
    list2->viewport()->repaint();
    times.push_back(MillisecondsSince(click));
    QApplication::processEvents();
  }
  std::printf("click_ms %.3f\n", Median(times));
  return 0;
}
