// How quickly the window comes up with a file named, and how long a click in
// its file list takes until the dump is drawn. Prints two lines:
//   start_ms <from entering main to the window exposed on the screen>
//   click_ms <median over the clicks: selection, analysis, List2 repainted>
//   window_latency FILE_A FILE_B [CLICKS]
// FILE_A and FILE_B lie in one directory; start-up analyses FILE_A in the
// compact layout, and the clicks alternate between them in the browse layout.
#include <QApplication>
#include <QListWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/browse_lists.h"
#include "app/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void WaitUntilExposed(QWidget& widget) {
  while (widget.windowHandle() == nullptr || !widget.windowHandle()->isExposed()) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
}

int RowOf(QListWidget& list, const std::string& name) {
  for (int row = 0; row < list.count(); ++row) {
    if (tarvolin::EntryBytes(*list.item(row)) == name) return row;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const Clock::time_point start = Clock::now();
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FILE_A FILE_B [CLICKS]\n", argv[0]);
    return 2;
  }
  const std::string fileA = argv[1];
  const std::string fileB = argv[2];
  const int clicks = argc > 3 ? std::max(1, std::atoi(argv[3])) : 200;
  const std::string directory = fileA.substr(0, fileA.rfind('/'));

  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  {
    tarvolin::MainWindow compact({.CommandLine = fileA,
                                  .CurrentDirectory = directory,
                                  .Drives = {"/"},
                                  .ShowMessage = [](const QString&) {}});
    compact.show();
    WaitUntilExposed(compact);
    std::printf("start_ms %.2f\n", MillisecondsSince(start));
  }

  tarvolin::MainWindow browse({.CommandLine = {},
                               .CurrentDirectory = directory,
                               .Drives = {"/"},
                               .ShowMessage = [](const QString&) {}});
  browse.show();
  WaitUntilExposed(browse);
  auto* file1 = browse.findChild<QListWidget*>(QStringLiteral("File1"));
  auto* list2 = browse.findChild<QListWidget*>(QStringLiteral("List2"));
  const int rows[] = {RowOf(*file1, fileA.substr(fileA.rfind('/') + 1)),
                      RowOf(*file1, fileB.substr(fileB.rfind('/') + 1))};
  if (rows[0] < 0 || rows[1] < 0) {
    std::fprintf(stderr, "both files must be listed in %s\n", directory.c_str());
    return 1;
  }
  std::vector<double> times;
  for (int i = 0; i < clicks; ++i) {
    const Clock::time_point click = Clock::now();
    file1->setCurrentRow(rows[i % 2]);
    list2->viewport()->repaint();
    times.push_back(MillisecondsSince(click));
    QApplication::processEvents();
  }
  std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
  std::printf("click_ms %.3f\n", times[times.size() / 2]);
  return 0;
}
