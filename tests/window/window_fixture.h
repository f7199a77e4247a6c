#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/browse_lists.h"
#include "app/main_window.h"

namespace tarvolin::testing {

// A window over a scratch directory, with its messages collected instead of
// shown.
struct WindowUnderTest {
  std::vector<QString> Messages;
  std::unique_ptr<MainWindow> Main;

  WindowUnderTest(const std::string& commandLine, const std::string& directory,
                  std::vector<std::string> drives = {"/"}) {
    Main = std::make_unique<MainWindow>(
        MainWindowSetup{.CommandLine = commandLine,
                        .CurrentDirectory = directory,
                        .Drives = std::move(drives),
                        .ShowMessage = [this](const QString& text) { Messages.push_back(text); }});
  }

  template <typename Widget = QWidget>
  Widget* Control(const char* name) const {
    auto* widget = Main->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QListWidget* List(const char* name) const { return Control<QListWidget>(name); }

  QStringList Texts(const char* list) const {
    QStringList texts;
    for (int row = 0; row < List(list)->count(); ++row) texts << List(list)->item(row)->text();
    return texts;
  }

  void Select(const std::string& fileName) const {
    QListWidget* file1 = List("File1");
    for (int row = 0; row < file1->count(); ++row) {
      if (EntryBytes(*file1->item(row)) == fileName) {
        file1->setCurrentRow(row);
        return;
      }
    }
    ADD_FAILURE() << "File1 does not list " << fileName;
  }
};

}  // namespace tarvolin::testing
