// A main window showing a small folder read from disk, for the size list,
// ruler and layout tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <string>
#include <utility>
#include <vector>

#include "main_window_parts.h"
#include "model/node.h"
#include "scan/reader.h"
#include "window_fixture.h"

class SizeListWindow : public MainWindowTest {
 protected:
  // Relative path and size of each file; directories are made as needed.
  void ShowFolder(const std::vector<std::pair<std::string, int>>& files) {
    ASSERT_TRUE(folder.isValid());
    const std::string root = folder.path().toStdString();
    for (const auto& [path, size] : files) WriteFileOfSize(root + "/" + path, size_t(size));
    // Known options whatever the window loaded; listed by name for known rows.
    Create();
    ASSERT_NO_FATAL_FAILURE(ShowAndActivate());

    ClearModel();
    SetRootName(root);
    Root.attr = kAttrDirectory;  // as a drive read leaves it
    ASSERT_EQ(ReadDirectory(root + "/", &Root), ReadOk);
    RecomputeOccupancy(&Root);
    form->Tree().ShowDirectory(nullptr);
    QApplication::processEvents();
  }

  int RowOf(const char* name) const {
    for (int row = 0; row < form->Tree().TreeRowCount(); ++row) {
      if (form->Tree().TreeNodeAt(row)->name() == name) return row;
    }
    ADD_FAILURE() << "no row " << name;
    return -1;
  }

  QTemporaryDir folder;
};
