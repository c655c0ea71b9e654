// Several exports chosen at once in ﾌｧｲﾙから読む: the tree shows them as one
// group, the drive bar and the status bar say where each read came from, and
// a failure or a cancel in any file keeps the tree that was shown.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>

#include "mainwindow/qt/status_panels.h"
#include "mainwindow/read_origin_text.h"
#include "modal_answer.h"
#include "scan/qt/progress.h"
#include "ui/qt/TDlgMsg.h"
#include "window_fixture.h"

namespace {

// Imports several small ncdu exports in one go and checks the tree, the origin label and the
// status bar, then checks that a group which fails or is cancelled midway changes nothing. Write
// and Export produce the input files, and the import itself blocks in the calling test while its
// dialogs run. Anything that has to act during it, a modal answer or a timer, is therefore set up
// before the call.
class ImportGroupWindowTest : public MainWindowTest {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder_.path().toStdString() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // A root holding www, which holds index.html. Only index.html carries a size, so the total of
  // the read equals the size argument. A timestamp of 0 stands for a read without a known time.
  static std::string Export(const std::string& root, int64_t timestamp, int64_t size) {
    return "[1,2,{\"timestamp\":" + std::to_string(timestamp) + "},[{\"name\":\"" + root +
           "\"},[{\"name\":\"www\"},{\"name\":\"index.html\",\"asize\":" + std::to_string(size) + "}]]]";
  }
  QString StatusPath() const { return form->Status().StatusBar1()->PanelText(0); }

  QTemporaryDir folder_;
};

TEST_F(ImportGroupWindowTest, TwoFilesChosenInTheDialogStandSideBySide) {
  Create();
  const std::string web = Write("web.json", Export("/srv", 1700000000, 10));
  const std::string db = Write("db.json", Export("/var/lib", 0, 20));
  AnswerModal<QFileDialog>([&](QFileDialog* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    // Qt's file dialog takes several quoted names in its name field as a choice of several files.
    edit->setText(QString::fromStdString("\"" + web + "\" \"" + db + "\""));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  form->Commands().Action(CommandId::Import)->trigger();
  ASSERT_TRUE(form->Doc().Imported());
  EXPECT_EQ(RootName(), "2 ﾌｧｲﾙ");
  EXPECT_EQ(Root.totsize(), 30);
  EXPECT_EQ(form->State().CurrentNode(), &Root);

  // The tree lists the group's top, then each read by its file's name, in
  // the sort order (by size: the larger first).
  const QAbstractItemModel* lines = form->Tree().TreeView1()->model();
  ASSERT_EQ(lines->rowCount(), 3);
  EXPECT_EQ(lines->index(1, 0).data().toString(), QStringLiteral("db.json"));
  EXPECT_EQ(lines->index(2, 0).data().toString(), QStringLiteral("web.json"));

  QLabel* origin = form->Drives().lblOrigin();
  EXPECT_FALSE(origin->isHidden());
  EXPECT_EQ(origin->text(), QStringLiteral("2 ﾌｧｲﾙ"));
  const std::string webTime = ReadTimeText(1700000000);
  ASSERT_FALSE(webTime.empty());
  // The lines follow the order of choice, web before db, and not the tree's order by size. The
  // export of db has timestamp 0, so its line ends after the root's name.
  EXPECT_EQ(origin->toolTip(), QString::fromStdString(web + "  /srv  " + webTime + "\n" + db + "  /var/lib"));

  // The status bar names the read of the current directory.
  form->Tree().ShowDirectory(Root.child());
  EXPECT_TRUE(StatusPath().endsWith(QString::fromStdString("/web.json/  (/srv  " + webTime + ")")))
      << StatusPath().toStdString();
  // The nodes are linked in the order chosen: Root.child() is web.json and its next is db.json,
  // although the sorted tree lists db.json first.
  form->Tree().ShowDirectory(Root.child()->next->child());
  EXPECT_TRUE(StatusPath().endsWith(QStringLiteral("/db.json/www/  (/var/lib)")))
      << StatusPath().toStdString();
  form->Tree().ShowDirectory(&Root);
  EXPECT_FALSE(StatusPath().contains(QLatin1Char('('))) << StatusPath().toStdString();
}

TEST_F(ImportGroupWindowTest, AFailureOrACancelInAnyFileKeepsTheTreeShown) {
  Create();
  const std::string one = Write("one.json", Export("/srv", 0, 10));
  const std::string two = Write("two.json", Export("/srv", 0, 20));
  form->Reading().ImportFile(one);
  ASSERT_TRUE(form->Doc().Imported());
  s_flinfo* www = Root.child();
  form->Tree().ShowDirectory(www);

  const std::string bad = Write("bad.json", "[1,2,{},[{\"name\":\"/x\"},{\"name\":\"a/b\"}]]");
  QString shown;
  AnswerModal<TDlgMsg>([&shown](TDlgMsg* dialog) {
    shown = dialog->lblMsg->text();
    dialog->OKBtn->click();
  });
  // The damaged file stands between two good ones: two.json has been loaded by the time the error
  // is met, and still must not replace the tree shown.
  form->Reading().ImportFiles({two, bad, one});
  EXPECT_TRUE(shown.startsWith(QString::fromStdString(bad + "  ファイル形式エラー  位置＝")))
      << shown.toStdString();
  EXPECT_EQ(RootName(), "/srv");
  EXPECT_EQ(form->State().CurrentNode(), www) << "the view stays where it was";
  EXPECT_EQ(form->Doc().Source(), one);

  // The second file a FIFO that no writer opens: Cancel while it is waited on.
  const std::string fifo = folder_.path().toStdString() + "/later.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  bool sawSecond = false;
  QTimer watch;
  // Fires from the event loop that runs inside ImportFiles. It waits until the label names the
  // FIFO, so that the Cancel falls in the second file and not in the first.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (FormProcessing && FormProcessing->Label1->text() == QString::fromStdString(fifo)) {
      sawSecond = true;
      FormProcessing->btnCancel->click();
    }
  });
  watch.start(10);
  shown.clear();
  form->Reading().ImportFiles({two, fifo, one});
  watch.stop();
  EXPECT_TRUE(sawSecond) << "the progress named the file being loaded";
  EXPECT_TRUE(shown.isEmpty()) << "a cancel says nothing";
  EXPECT_FALSE(form->Doc().Busy());
  EXPECT_EQ(RootName(), "/srv");
  // 10 is the size in one.json, the tree from before; the 20 of two.json, loaded ahead of the
  // cancelled file, was dropped.
  EXPECT_EQ(Root.totsize(), 10);
  EXPECT_EQ(form->State().CurrentNode(), www);
  EXPECT_TRUE(form->Doc().GroupReads().empty());
}

}  // namespace
