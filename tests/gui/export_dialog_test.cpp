// The save-text dialog and its file dialog, driven through the real widgets.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "../core/export_fixture.h"
#include "export/qt/TdlgSaveText.h"
#include "main_window_parts.h"
#include "modal_answer.h"
#include "ui/qt/TDlgMsg.h"

namespace {

// Opened in binary mode so that the CR LF line ends of a report reach the comparison unchanged.
std::string ReadWhole(const QString& path) {
  std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Types the path into the file dialog's name field and presses Return.
void ChooseFile(QFileDialog* dialog, const QString& path) {
  // This is the object name of the field in Qt's own file dialog, so the lookup needs that dialog
  // and not a native one of the platform.
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  edit->setText(path);
  QTest::keyClick(edit, Qt::Key_Return);
}

// Runs each test in a temporary current folder and with fixed number and date formats, so that the
// expected reports do not depend on the machine.
class SaveTextDialogTest : public ReportModelTest {
 protected:
  void SetUp() override {
    ReportModelTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    // The file dialog starts in the current folder.
    previousFolder_ = QDir::currentPath();
    QDir::setCurrent(folder_.path());
    savedLocale_ = SystemLocale();
    // SystemLocale hands out a reference to shared state, so assigning to it affects the report
    // code until TearDown restores it.
    SystemLocale() = LocaleFormat{};
    BuildFixture();
  }
  void TearDown() override {
    // The test leaves the folder here because the temporary directory is removed later, when the
    // members are destroyed.
    QDir::setCurrent(previousFolder_);
    SystemLocale() = savedLocale_;
    ReportModelTest::TearDown();
  }

  // Shows the dialog for `current`, lets `act` work on it while it is modal
  // and returns its result.
  int RunDialog(const s_flinfo* current, std::function<void(TdlgSaveText*)> act) {
    // The dialog deletes itself when it closes, so nothing here owns it; the QPointer shows that
    // it is really gone.
    QPointer<TdlgSaveText> dialog = new TdlgSaveText(nullptr, current);
    // Armed before exec, which blocks until the dialog is closed.
    AnswerModal<TdlgSaveText>(act);
    const int result = dialog->exec();
    // A deletion put off until the event loop runs again would still be pending here, so it is
    // carried out before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "the dialog outlived its closing";
    return result;
  }

  // Presses OK with `answer` armed for the file dialog that follows.
  static void PressOk(TdlgSaveText* dialog, std::function<void(QFileDialog*)> answer) {
    // The click below returns only after the file dialog has closed, so its answer has to be in
    // place first.
    AnswerModal<QFileDialog>(answer);
    dialog->BtnOK->click();
  }

  QString InFolder(const char* name) const { return folder_.filePath(QString::fromUtf8(name)); }

  QTemporaryDir folder_;
  QString previousFolder_;
  LocaleFormat savedLocale_;
};

TEST_F(SaveTextDialogTest, ShowOffersTheStoredChoices) {
  struct Case {
    TSaveTextOptions stored;
    bool cur, sub, all, dirFile, full, csv;
  };
  // The stored values are scope, format and CSV. Scopes 1, 2 and 3 check the current, sub and all
  // buttons; formats 1 and 2 check dirFile and full. Values outside these, such as 5 and 7, check
  // no button.
  const Case cases[] = {
      {{2, 1, true}, false, true, false, true, false, true},  // the defaults
      {{1, 2, false}, true, false, false, false, true, false},
      {{3, 1, false}, false, false, true, true, false, false},
      {{5, 7, true}, false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    // Labels a failure with both numbers in one: scope 2 with format 1 gives 21.
    SCOPED_TRACE(c.stored.DIR * 10 + c.stored.FORMAT);
    SaveTextOptions = c.stored;
    auto dialog = std::make_unique<TdlgSaveText>(nullptr, work_);
    // The unique_ptr owns this dialog, so it must not delete itself as well.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->show();
    EXPECT_EQ(dialog->RdoDirCur->isChecked(), c.cur);
    EXPECT_EQ(dialog->RdoDirSub->isChecked(), c.sub);
    EXPECT_EQ(dialog->RdoDirAll->isChecked(), c.all);
    EXPECT_EQ(dialog->RdoFmtDirFile->isChecked(), c.dirFile);
    EXPECT_EQ(dialog->RdoFmtFull->isChecked(), c.full);
    EXPECT_EQ(dialog->chkFmtCSV->isChecked(), c.csv);
  }
}

TEST_F(SaveTextDialogTest, OkStoresTheChoicesEvenWhenNoFileIsChosen) {
  const int result = RunDialog(work_, [](TdlgSaveText* d) {
    d->RdoDirAll->click();
    d->RdoFmtFull->click();
    // A click toggles the box, which starts checked, so this turns CSV off.
    d->chkFmtCSV->click();
    PressOk(d, [](QFileDialog* f) { f->reject(); });
  });
  // The result tells only that OK was pressed: 1 even though the file dialog was rejected, and 2
  // for Cancel or Esc.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(SaveTextOptions.DIR, 3);
  EXPECT_EQ(SaveTextOptions.FORMAT, 2);
  EXPECT_FALSE(SaveTextOptions.CSV);
  // The current folder is where the file dialog starts, so a report written in spite of the
  // rejection would be found here.
  EXPECT_TRUE(QDir(folder_.path()).isEmpty());

  // The next dialog offers them.
  RunDialog(work_, [](TdlgSaveText* d) {
    EXPECT_TRUE(d->RdoDirAll->isChecked());
    EXPECT_TRUE(d->RdoFmtFull->isChecked());
    EXPECT_FALSE(d->chkFmtCSV->isChecked());
    d->BtnCancel->click();
  });
}

TEST_F(SaveTextDialogTest, CancelKeepsTheOldChoices) {
  const int result = RunDialog(work_, [](TdlgSaveText* d) {
    d->RdoDirCur->click();
    d->RdoFmtFull->click();
    d->chkFmtCSV->click();
    d->BtnCancel->click();
  });
  EXPECT_EQ(result, 2);
  // The values still stand at 2, 1 and true, although each of the three choices had been changed
  // in the dialog.
  EXPECT_EQ(SaveTextOptions.DIR, 2);
  EXPECT_EQ(SaveTextOptions.FORMAT, 1);
  EXPECT_TRUE(SaveTextOptions.CSV);
  const int escaped = RunDialog(work_, [](TdlgSaveText* d) {
    d->RdoDirAll->click();
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_EQ(escaped, 2);
  EXPECT_EQ(SaveTextOptions.DIR, 2);
}

TEST_F(SaveTextDialogTest, SaveWritesTheChosenReportUnderTheTypedName) {
  RunDialog(sub_, [this](TdlgSaveText* d) {
    d->RdoDirCur->click();
    d->chkFmtCSV->click();
    PressOk(d, [this](QFileDialog* f) {
      auto* edit = f->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(edit, nullptr);
      // Name and filters are checked before ChooseFile overwrites the proposed name.
      EXPECT_EQ(edit->text(), QStringLiteral("Moltaru.txt"));
      EXPECT_EQ(f->nameFilters(),
                (QStringList{QStringLiteral("Text File (*.txt)"), QStringLiteral("All (*)")}));
      ChooseFile(f, InFolder("report"));
    });
  });
  // No extension is added to a name typed without one.
  EXPECT_FALSE(QFile::exists(InFolder("report.txt")));
  // The current-directory scope lists the one file of sub_, so its size and the total are both
  // 5,000.
  EXPECT_EQ(
      ReadWhole(InFolder("report")),
      CrLfLines({"Moltaru Information of  /home/WORK/sub/", "", "Dir : /WORK/sub/",
                 "          5,000   2024/01/02 3:04:06     deep.bin", "          5,000   (Total size)", ""}));
}

TEST_F(SaveTextDialogTest, ExistingFileIsReplacedOnlyAfterConfirmation) {
  const QString target = InFolder("old.txt");
  // Much longer than the new report, so leftovers would show if the old content were not cut off.
  std::ofstream(QFile::encodeName(target).toStdString()) << std::string(10'000, 'x');
  bool asked = false;
  SaveTextOptions = {1, 2, false};
  RunDialog(empty_, [&](TdlgSaveText* d) {
    PressOk(d, [&](QFileDialog* f) {
      // The question comes while ChooseFile is still pressing Return, so its answer is armed
      // inside the file dialog's callback, before the name is entered.
      AnswerModal<QMessageBox>([&](QMessageBox* box) {
        asked = true;
        box->button(QMessageBox::Yes)->click();
      });
      ChooseFile(f, target);
    });
  });
  EXPECT_TRUE(asked);
  // The empty directory has no entries: the header and the empty line alone.
  EXPECT_EQ(ReadWhole(target), CrLfLines({"Moltaru Information of  /home/empty/", ""}));
}

TEST_F(SaveTextDialogTest, ScopeOutsideTheListIsKeptAndWritesAnEmptyFile) {
  // No button stands for 5, so none is checked. Pressing OK without choosing one must leave the
  // value alone.
  SaveTextOptions.DIR = 5;
  RunDialog(work_, [this](TdlgSaveText* d) {
    PressOk(d, [this](QFileDialog* f) { ChooseFile(f, InFolder("five.txt")); });
  });
  EXPECT_EQ(SaveTextOptions.DIR, 5);
  ASSERT_TRUE(QFile::exists(InFolder("five.txt")));
  // The file is created all the same, but with this scope not even the header is written.
  EXPECT_EQ(ReadWhole(InFolder("five.txt")), "");
}

TEST_F(SaveTextDialogTest, MissingFolderShowsTheErrorCode) {
  QString message;
  const int result = RunDialog(work_, [&](TdlgSaveText* d) {
    PressOk(d, [&](QFileDialog* f) {
      // The error message follows the file dialog, so it is armed one level further in, before the
      // path is entered.
      AnswerModal<TDlgMsg>([&](TDlgMsg* m) {
        message = m->lblMsg->text();
        m->OKBtn->click();
      });
      ChooseFile(f, InFolder("missing/Moltaru.txt"));
    });
  });
  EXPECT_EQ(result, 1);
  // Code 2 is ENOENT: the folder of the chosen path does not exist.
  EXPECT_EQ(message, QStringLiteral("ファイル出力エラー  エラーコード＝2"));
  EXPECT_EQ(SaveTextOptions.DIR, 2);
}

TEST_F(SaveTextDialogTest, MainWindowOpensTheDialogOnlyForAShownDrive) {
  auto form = std::make_unique<TForm1>();
  // Without a current node the command must return without showing anything.
  form->State().SetCurrentNode(nullptr);
  // Had a dialog opened, this closes it so that the test ends either way.
  bool opened = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    // Closes each modal window on top in turn, since one may have opened another.
    while (QWidget* w = QApplication::activeModalWidget()) {
      opened = true;
      w->close();
    }
  });
  guard.start(200);
  form->SaveText().ShowSaveTextDialog();
  // If no dialog appears, the call above returns at once and the timer is stopped before its 200
  // ms are over.
  guard.stop();
  EXPECT_FALSE(opened);

  form->State().SetCurrentNode(work_);
  bool shown = false;
  AnswerModal<TdlgSaveText>([&](TdlgSaveText* d) {
    // Checked while the dialog is open, because it is gone once the command returns.
    shown = d->parent() == form.get();
    d->BtnCancel->click();
  });
  form->SaveText().ShowSaveTextDialog();
  EXPECT_TRUE(shown);
}

}  // namespace
