// The progress dialog as the read shows it, and a read that keeps the event
// loop running so that Cancel is heard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "../core/scan_fixture.h"
#include "scan/qt/progress.h"

namespace {

// Carries out pending deleteLater calls. processEvents alone does not deliver DeferredDelete
// events posted at this loop level, so they are sent by name first.
void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

// Puts back the globals the tests touch (dialog, listing hook, cancel flag, model), so that a test
// stopped halfway by a failed assertion leaves nothing to the next. CloseProgress here also runs
// after tests that have closed the dialog themselves.
class ProcessingDialogTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CloseProgress();
    FlushDeletes();
    SetListingHook(nullptr);
    CancelRequested = false;
    ClearModel();
  }
  QWidget owner;
};

TEST_F(ProcessingDialogTest, ShowProgressOpensTheModelessDialog) {
  CancelRequested = true;
  ShowProgress(&owner);
  ASSERT_TRUE(FormProcessing);
  TFormProcessing* form = FormProcessing;
  EXPECT_FALSE(CancelRequested);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->isModal());
  EXPECT_EQ(form->parentWidget(), &owner);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("読み込み処理中"));
  // The seed's dialog and one line more, for the counts.
  EXPECT_EQ(form->size(), QSize(371, 69 + 22));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(form->windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_EQ(form->cursor().shape(), Qt::WaitCursor);
  EXPECT_TRUE(form->testAttribute(Qt::WA_DeleteOnClose));

  EXPECT_EQ(form->Label1->pos(), QPoint(8, 8));
  EXPECT_TRUE(form->Label1->text().isEmpty());
  EXPECT_EQ(form->Label1->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
  EXPECT_EQ(form->Label1->font().pixelSize(), 15);
  EXPECT_EQ(form->lblCounts->pos(), QPoint(8, 30));
  EXPECT_TRUE(form->lblCounts->text().isEmpty());
  EXPECT_EQ(form->lblCounts->font(), form->Label1->font());
  EXPECT_EQ(form->btnCancel->geometry(), QRect(144, 40 + 22, 75, 25));
  EXPECT_EQ(form->btnCancel->text(), QStringLiteral("Cancel"));
}

TEST_F(ProcessingDialogTest, OnlyCloseProgressClosesIt) {
  ShowProgress(&owner);
  // A QPointer turns null when the dialog is destroyed, so the checks below can tell deleted from
  // merely hidden.
  QPointer<TFormProcessing> form = FormProcessing.data();

  form->close();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(form, &escape);
  // Had the close or the Escape been accepted, WA_DeleteOnClose would have posted a deletion;
  // flushing it here makes the next check meaningful.
  FlushDeletes();
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->isVisible());

  UpdateProgress(QStringLiteral("/home/WORK/"));
  EXPECT_EQ(form->Label1->text(), QStringLiteral("/home/WORK/"));
  // Cancel only raises the flag; the dialog stays until CloseProgress.
  form->btnCancel->click();
  EXPECT_TRUE(CancelRequested);

  CloseProgress();
  FlushDeletes();
  EXPECT_FALSE(form);
  EXPECT_FALSE(FormProcessing);
  UpdateProgress(QStringLiteral("after close"));  // harmless
}

// The path being read is shown as its characters, on one line.
TEST_F(ProcessingDialogTest, ThePathIsPlainTextOnOneLine) {
  ShowProgress(&owner);
  QPointer<TFormProcessing> form = FormProcessing.data();
  ReadProgressForUi().update("/data/<h1>BIG</h1>/a&b\nc/");
  // The newline becomes the visible symbol U+240A, while the tags and the & come through
  // unchanged.
  EXPECT_EQ(form->Label1->text().toStdString(), "/data/<h1>BIG</h1>/a&b\u240ac/");
  EXPECT_EQ(form->Label1->textFormat(), Qt::PlainText);
  CloseProgress();
  FlushDeletes();
}

TEST_F(ProcessingDialogTest, CancelIsHeardWhileTheWorkersRead) {
  ScanTempDir tmp;
  ASSERT_FALSE(tmp.path().empty());
  for (int d = 0; d < 60; ++d) {
    MakeDir(tmp / ("d" + std::to_string(d)));
    for (int f = 0; f < 20; ++f) MakeFile(tmp / ("d" + std::to_string(d) + "/f" + std::to_string(f)));
  }
  // The root's entries and those of the first dozen or so directories pass,
  // so that a path is shown; every later entry waits for the Cancel. The read
  // cannot end by itself: only a read that never hears the Cancel waits out
  // the deadline.
  constexpr auto kDeadline = std::chrono::seconds(60);
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  std::atomic<int> entries = 0;
  SetListingHook([&entries, until](int, const char*) {
    if (++entries <= 60 + 20 * 15) return;
    while (!CancelRequested && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });

  ShowProgress(&owner);
  QPointer<TFormProcessing> form = FormProcessing.data();
  QString shown, counts;
  QTimer poll;
  // The counts come from the workers' tallies while the read waits.
  QObject::connect(&poll, &QTimer::timeout, [form, &shown, &counts, &poll] {
    if (!form || form->Label1->text().isEmpty() || form->lblCounts->text().isEmpty()) return;
    shown = form->Label1->text();
    counts = form->lblCounts->text();
    form->btnCancel->click();
    poll.stop();
  });
  poll.start(5);
  const auto start = std::chrono::steady_clock::now();
  s_flinfo* top = NewDirNode();
  const ReadResult r = ReadDirectory(tmp.path(), top, ReadProgressForUi(), 4);
  const auto took = std::chrono::steady_clock::now() - start;
  CloseProgress();

  EXPECT_EQ(r, ReadCancelled);
  EXPECT_LT(took, kDeadline);
  EXPECT_TRUE(shown.startsWith(QString::fromStdString(tmp.path() + "/"))) << shown.toStdString();
  // The root's 60 entries at least, and the files are empty.
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^([0-9,]+) 項目  0 ﾊﾞｲﾄ  [0-9]+:[0-5][0-9]$")).match(counts);
  ASSERT_TRUE(m.hasMatch()) << counts.toStdString();
  const int listed = m.captured(1).remove(QLatin1Char(',')).toInt();
  EXPECT_GE(listed, 60) << counts.toStdString();
  EXPECT_LE(listed, 60 + 60 * 20) << counts.toStdString();
  EXPECT_TRUE(shown.endsWith('/')) << shown.toStdString();
}

}  // namespace
