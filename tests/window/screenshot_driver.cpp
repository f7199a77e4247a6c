// Shows the window with a real file analysed and keeps it up until killed, so
// a screenshot of the real window can be taken (see app/screenshot.sh).
//   tarvolin-screenshot-driver compact FILE   the compact layout, FILE named
//   tarvolin-screenshot-driver browse FILE    the browse layout in FILE's
//                                             directory, FILE selected
#include <QAbstractItemView>
#include <QApplication>

#include <cstdio>
#include <cstring>

#include "app/browse_lists.h"
#include "app/main_window.h"
#include "app/mounts.h"
#include "common/path_name.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "compact") != 0 && std::strcmp(argv[1], "browse") != 0)) {
    std::fprintf(stderr, "usage: %s compact|browse FILE\n", argv[0]);
    return 2;
  }
  const bool compact = std::strcmp(argv[1], "compact") == 0;
  const std::string file = argv[2];
  const std::size_t slash = file.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : file.substr(0, slash);
  const std::string name(tarvolin::LastPathComponent(file));

  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  tarvolin::MainWindow window({.CommandLine = compact ? file : std::string(),
                               .CurrentDirectory = directory,
                               .Drives = tarvolin::MountedRoots(),
                               .ShowMessage = {},
                               .Patience = tarvolin::DefaultPatience,
                               .OpenFiles = {}});
  window.show();
  if (!compact) {
    auto* file1 = window.findChild<QAbstractItemView*>(QStringLiteral("File1"));
    const QAbstractItemModel& model = *file1->model();
    for (int row = 0; row < model.rowCount(); ++row) {
      if (model.index(row, 0).data(tarvolin::BytesRole).toByteArray().toStdString() == name) {
        file1->setCurrentIndex(model.index(row, 0));
      }
    }
  }
  return QApplication::exec();
}
