#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "app/browsing.h"
#include "app/command_line.h"
#include "app/display.h"
#include "app/main_window.h"
#include "app/mounts.h"

int main(int argc, char** argv) {
  if (const auto message = tarvolin::MissingDisplayMessage(
          std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("QT_QPA_PLATFORM"))) {
    std::fprintf(stderr, "%s\n", message->c_str());
    return 1;
  }
  // The command line is taken before Qt sees it, and Qt is given the
  // program's name alone, so an argument such as "-style" stays part of the
  // file name. The Qt platform is chosen through QT_QPA_PLATFORM instead.
  const std::string commandLine = tarvolin::CommandLineText(argc, argv);
  // The browse layout's folder is read while Qt starts.
  const std::string directory = tarvolin::CurrentDirectory();
  std::shared_future<std::shared_ptr<const tarvolin::DirectoryListing>> firstListing;
  if (commandLine.empty()) firstListing = tarvolin::ReadAhead(directory);
  static char programName[] = "tarvolin";
  int qtArgc = 1;
  char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : programName, nullptr};
  QApplication application(qtArgc, qtArgv);

  tarvolin::MainWindow window({.CommandLine = commandLine,
                               .CurrentDirectory = directory,
                               .Drives = tarvolin::MountedRoots(),
                               .ShowMessage = {},
                               .Patience = tarvolin::DefaultPatience,
                               .OpenFiles = {},
                               .FirstListing = firstListing});
  window.show();
  return QApplication::exec();
}
