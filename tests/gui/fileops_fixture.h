// A main window over a small tree read from a temporary folder, and helpers
// for answering the dialogs that the file operations open.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fileops/qt/TDlgDelete.h"
#include "main_window_parts.h"
#include "modal_answer.h"
#include "model/node.h"
#include "scan/read_root.h"
#include "scan/reader.h"
#include "settings/options.h"
#include "ui/qt/TDlgMsg.h"

namespace fileops_test {

namespace fs = std::filesystem;

// Fails the test and closes the dialog when any modal dialog opens while it
// is alive: for operations that must ask nothing.
class NoModalAllowed {
 public:
  NoModalAllowed() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        opened_ = modal->metaObject()->className();
        modal->close();
      }
    });
    timer_.start();
  }
  ~NoModalAllowed() { EXPECT_TRUE(opened_.empty()) << "a dialog opened: " << opened_; }

 private:
  QTimer timer_;
  std::string opened_;
};

//  <root>/
//    WORK/
//      a.txt        5000 bytes
//      b.txt         100 bytes
//      onlyfiles/
//        x.txt        10 bytes
//      empty/
//    top.txt        1000 bytes
class FormWithTree : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/moltaru-fileops-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    PrepareFolder();
    fs::create_directories(root / "WORK" / "onlyfiles");
    fs::create_directories(root / "WORK" / "empty");
    Write("WORK/a.txt", 5000);
    Write("WORK/b.txt", 100);
    Write("WORK/onlyfiles/x.txt", 10);
    Write("top.txt", 1000);
    PrepareTree();
    form = std::make_unique<TForm1>();
    Read();
  }
  void TearDown() override {
    form.reset();
    ClearModel();
    fs::remove_all(root);
  }

  // Hooks for fixtures that change the folder before the tree is written in
  // it, and that add to the tree before it is read.
  virtual void PrepareFolder() {}
  virtual void PrepareTree() {}

  void Write(const std::string& rel, size_t bytes) { std::ofstream(root / rel) << std::string(bytes, 'x'); }

  // The model of the folder as the scanner reads it, under fixed options and
  // a 4096-byte cluster, shown at its root.
  void Read() {
    SetDefaultOptions();
    Options.Cluster = ClusterKind::Fixed;
    Options.ClusterSize = 4096;
    ClearModel();
    InitNode(&Root);
    SetRootName(root.string());
    Root.attr = kAttrDirectory;
    RememberReadRoot(root.string());
    ASSERT_EQ(ReadDirectory(root.string() + "/", &Root, {}, 1), ReadOk);
    RecomputeOccupancy(&Root);
    form->Tree().ShowDirectory(nullptr);
  }

  s_flinfo* Child(const s_flinfo* dir, std::string_view name) const {
    for (s_flinfo* c = dir->child(); c != nullptr; c = c->next)
      if (c->name() == name) return c;
    ADD_FAILURE() << "no entry " << name;
    return nullptr;
  }
  s_flinfo* Work() const { return Child(&Root, "WORK"); }

  std::string PathOf(const std::string& rel) const { return (root / rel).string(); }

  fs::path root;
  std::unique_ptr<TForm1> form;
};

// Clicks a dialog's button by its text.
inline void Click(QWidget* dialog, const QString& text) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->text() == text) {
      button->click();
      return;
    }
  }
  ADD_FAILURE() << "no button " << text.toStdString();
  dialog->close();
}

// Answers the next delete questions in turn with the given buttons, keeping
// their texts.
inline void AnswerDeletes(QStringList buttons, QStringList* seen) {
  if (buttons.isEmpty()) return;
  AnswerModal<TDlgDelete>([buttons, seen](TDlgDelete* dialog) mutable {
    *seen << dialog->lblName->text();
    const QString button = buttons.takeFirst();
    AnswerDeletes(buttons, seen);
    Click(dialog, button);
  });
}

}  // namespace fileops_test
