#pragma once

#include <QListView>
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
                        .ShowMessage = [this](const QString& text) { Messages.push_back(text); },
                        // Long enough for any analysis of a test's small files,
                        // however loaded the machine, so each one is finished
                        // before the call that started it returns.
                        .Patience = std::chrono::seconds(20),
                        .OpenFiles = {}});
  }

  template <typename Widget = QWidget>
  Widget* Control(const char* name) const {
    auto* widget = Main->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QListWidget* List(const char* name) const { return Control<QListWidget>(name); }
  QListView* FileList() const { return Control<QListView>("File1"); }

  QStringList Texts(const char* list) const {
    const QAbstractItemModel& model = *Control<QAbstractItemView>(list)->model();
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) texts << model.index(row, 0).data().toString();
    return texts;
  }

  // The row of File1 that lists FileName, or -1.
  int FileRow(const std::string& fileName) const {
    const QAbstractItemModel& model = *FileList()->model();
    for (int row = 0; row < model.rowCount(); ++row) {
      if (model.index(row, 0).data(BytesRole).toByteArray().toStdString() == fileName) return row;
    }
    return -1;
  }

  void SelectRow(int row) const { FileList()->setCurrentIndex(FileList()->model()->index(row, 0)); }

  QString SelectedFile() const {
    const QModelIndexList selected = FileList()->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.front().data().toString();
  }

  void Select(const std::string& fileName) const {
    const int row = FileRow(fileName);
    if (row < 0) {
      ADD_FAILURE() << "File1 does not list " << fileName;
      return;
    }
    SelectRow(row);
  }
};

}  // namespace tarvolin::testing
