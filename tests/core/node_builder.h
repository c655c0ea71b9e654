// Builds small model trees under the Root and puts the options, the drive
// figures and the model back as they were around each test.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "model/node.h"
#include "scan/drive_info.h"
#include "settings/options.h"

class ModelTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultOptions();
    DriveInfo = TDriveInfo{};
    DriveInfo.ClusterBytes = 4096;
    ClearModel();
    ResetModel();
    SetRootName("/");
    Root.attr = kAttrDirectory;
    SetAllocated(&Root, DriveInfo.ClusterBytes);
  }
  void TearDown() override {
    ClearModel();
    ResetModel();
    SetDefaultOptions();
    DriveInfo = TDriveInfo{};
  }

  // Allocated as a file system with the drive's cluster size would.
  static s_flinfo* AddDir(s_flinfo* parent, std::string_view name) {
    s_flinfo* d = NewNode(ModelArena(), name, true);
    d->attr = kAttrDirectory;
    SetAllocated(d, DriveInfo.ClusterBytes);
    AppendChild(parent, d);
    return d;
  }

  // Adds the size to the totals of every ancestor, as the scanner does.
  static s_flinfo* AddFile(s_flinfo* parent, std::string_view name, int64_t size) {
    s_flinfo* f = NewNode(ModelArena(), name, false);
    f->attr = kAttrArchive;
    f->size = size;
    const int64_t c = DriveInfo.ClusterBytes;
    SetAllocated(f, c > 0 ? (size + c - 1) / c * c : size);
    AppendChild(parent, f);
    for (s_flinfo* p = parent; p != nullptr; p = p->parent) p->set_totsize(p->totsize() + size);
    return f;
  }
};
