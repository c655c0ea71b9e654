// A main window showing a small folder read from disk, for the size list,
// ruler and layout tests.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/qt/TForm1.h"
#include "model/node.h"
#include "scan/reader.h"
#include "settings/options.h"

class SizeListWindow : public ::testing::Test {
 protected:
  // Relative path and size of each file; directories are made as needed.
  void ShowFolder(const std::vector<std::pair<std::string, int>>& files) {
    ASSERT_TRUE(folder.isValid());
    const std::string root = folder.path().toStdString();
    for (const auto& [path, size] : files) {
      const std::string full = root + "/" + path;
      QDir().mkpath(QString::fromStdString(full.substr(0, full.rfind('/'))));
      std::ofstream(full, std::ios::binary) << std::string(size_t(size), 'x');
    }
    form = std::make_unique<TForm1>();
    // Known options whatever the window loaded; listed by name for known rows.
    SetDefaultOptions();
    Options.Sort = 1;
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    ClearModel();
    SetRootName(root);
    Root.attr = kAttrDirectory;  // as a drive read leaves it
    ASSERT_EQ(ReadDirectory(root + "/", &Root), ReadOk);
    RecomputeOccupancy(&Root);
    form->ShowDirectory(nullptr);
    QApplication::processEvents();
  }

  void TearDown() override {
    form.reset();
    ClearModel();
    SetDefaultOptions();
  }

  int RowOf(const char* name) const {
    for (int row = 0; row < form->TreeRowCount(); ++row) {
      if (form->TreeNodeAt(row)->name() == name) return row;
    }
    ADD_FAILURE() << "no row " << name;
    return -1;
  }

  QTemporaryDir folder;
  std::unique_ptr<TForm1> form;
};
