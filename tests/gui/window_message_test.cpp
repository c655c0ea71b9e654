// The message dialog: its width follows the text, capped by the screen.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "modal_answer.h"
#include "ui/qt/TDlgMsg.h"
#include "window_fixture.h"

namespace {

// Opens the message dialog over the main window, measures it while it is up and compares the
// numbers with the sizing rule worked out again in the test. The dialog blocks its caller, so a
// callback registered beforehand measures it and closes it. The -1 defaults remain if that
// callback never ran.
struct Shown {
  int width = -1, frame = -1, left = -1, okLeft = -1, labelRight = -1;
  QString text;
  bool modalToMain = false;
};

// Shows `text` with ShowInfMsg over `owner` and records the dialog's geometry
// while it is up.
Shown Show(QWidget* owner, const QString& text) {
  Shown shown;
  // Registered first, because ShowInfMsg returns only once the dialog is closed; the captured
  // locals therefore outlive the callback.
  AnswerModal<TDlgMsg>([&shown, owner](TDlgMsg* d) {
    shown.width = d->OuterWidth();
    shown.frame = d->OuterWidth() - d->width();
    shown.left = d->frameGeometry().left();
    shown.okLeft = d->OKBtn->x();
    shown.labelRight = d->lblMsg->x() + d->lblMsg->width();
    shown.text = d->lblMsg->text();
    shown.modalToMain = d->windowModality() == Qt::WindowModal && d->parentWidget() == owner;
    d->OKBtn->click();
  });
  ShowInfMsg(owner, text);
  return shown;
}

using MessageDialogTest = MainWindowTest;

TEST_F(MessageDialogTest, WidthFollowsTheLabelUpToTheScreenWidth) {
  Create();
  ShowAndActivate();
  const int screen = QGuiApplication::primaryScreen()->geometry().width();
  const struct {
    const char* what;
    QString text;
  } cases[] = {
      {"empty", QString()},
      {"short", QStringLiteral("ドライブアクセスできません")},
      {"wider than the design", QStringLiteral("操作はウィンドウ左側でのみ可能です（但し円グラフを除く）")},
      {"wider than the screen", QString(200, QChar(u'あ'))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Shown s = Show(form.get(), c.text);
    EXPECT_EQ(s.text, c.text);
    EXPECT_TRUE(s.modalToMain);
    // The design width is the client's; the rule compares outer widths.
    const int design = 328 + s.frame;
    const int needed = s.labelRight + 20;
    // With no frame, a label ending at 400 needs 420, which exceeds 328 and becomes the width if
    // the screen has room; one ending at 200 needs 220 and gets 328. At width 420 the button
    // starts at 210 - 37 = 173, as both halves are integer divisions.
    const int width = needed > design ? std::min(needed, screen) : design;
    EXPECT_EQ(s.width, width);
    EXPECT_EQ(s.left, screen / 2 - width / 2);
    EXPECT_EQ(s.okLeft, width / 2 - 75 / 2);
  }
  // The cases above really cover each branch of the rule.
  const Shown wide = Show(form.get(), cases[2].text);
  EXPECT_GT(wide.labelRight + 20, 328 + wide.frame);
  // A width capped at the screen's centres to screen / 2 - screen / 2 = 0.
  EXPECT_EQ(Show(form.get(), cases[3].text).left, 0);
}

TEST_F(MessageDialogTest, EnterAndTheCloseBoxCloseItEscDoesNot) {
  Create();
  ShowAndActivate();
  const struct {
    const char* what;
    void (*close)(TDlgMsg*);
  } cases[] = {
      {"Enter", [](TDlgMsg* d) { QTest::keyClick(d, Qt::Key_Return); }},
      {"close box", [](TDlgMsg* d) { d->close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // QPointer turns null when the dialog is destroyed, so it can be tested after the call.
    QPointer<TDlgMsg> dialog;
    bool openAfterEsc = false;
    AnswerModal<TDlgMsg>([&](TDlgMsg* d) {
      dialog = d;
      // Esc goes first and its effect is recorded before the case's own way of closing runs.
      QTest::keyClick(d, Qt::Key_Escape);
      openAfterEsc = d->isVisible();
      c.close(d);
    });
    ShowInfMsg(form.get(), QStringLiteral("メモリーアロケーションエラー（メモリ不足）"));
    EXPECT_TRUE(openAfterEsc);
    // Carries out a pending deleteLater now instead of waiting for an event loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "the dialog frees itself when it closes";
  }
}

}  // namespace
