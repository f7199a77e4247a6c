// Shows the window with a real file analysed and keeps it up until killed, so
// a screenshot of the real window can be taken (see app/screenshot.sh).
//   tarvolin-screenshot-driver compact FILE   the compact layout, FILE named
//   tarvolin-screenshot-driver browse FILE    the browse layout in FILE's
//                                             directory, FILE selected
#include <QApplication>
#include <QListWidget>

#include <cstdio>
#include <cstring>

#include "app/browse_lists.h"
#include "app/main_window.h"
#include "app/mounts.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "compact") != 0 && std::strcmp(argv[1], "browse") != 0)) {
    std::fprintf(stderr, "usage: %s compact|browse FILE\n", argv[0]);
    return 2;
  }
  const bool compact = std::strcmp(argv[1], "compact") == 0;
  const std::string file = argv[2];
  const std::size_t slash = file.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : file.substr(0, slash);
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);

  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  tarvolin::MainWindow window({.CommandLine = compact ? file : std::string(),
                               .CurrentDirectory = directory,
                               .Drives = tarvolin::MountedRoots(),
                               .ShowMessage = {}});
  window.show();
  if (!compact) {
    auto* file1 = window.findChild<QListWidget*>(QStringLiteral("File1"));
    for (int row = 0; row < file1->count(); ++row) {
      if (tarvolin::EntryBytes(*file1->item(row)) == name) file1->setCurrentRow(row);
    }
  }
  return QApplication::exec();
}
