/*
 * Shows one line of text with an OK button in a dialog that grows to fit it. ShowInfMsg builds the
 * dialog, SetMessage measures the text, then widens and centres the window, and exec() waits for
 * the answer. The user cannot stretch the fixed size, so the fitting happens before the dialog is
 * shown.
 */
#include "ui/qt/TDlgMsg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "ui/qt/app_setup.h"
#include "ui/qt/dark_palette.h"

namespace {

constexpr int kDesignWidth = 328;
constexpr int kDesignHeight = 69;

QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().size() : QSize(kDesignWidth, kDesignHeight);
}

}  // namespace

TDlgMsg::TDlgMsg(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Message"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  setFont(FormFont(15));
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, ThemedColour(palette, Qt::black, QPalette::WindowText));
  setPalette(palette);
  setFixedSize(kDesignWidth, kDesignHeight);

  lblMsg = new QLabel(QStringLiteral("lblMsg"), this);
  lblMsg->move(8, 12);
  lblMsg->adjustSize();

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setGeometry(127, 40, 75, 25);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

QMargins TDlgMsg::Frame() const {
  const QWindow* window = windowHandle();
  return window != nullptr ? window->frameMargins() : QMargins();
}

int TDlgMsg::OuterWidth() const { return width() + Frame().left() + Frame().right(); }

void TDlgMsg::SetMessage(const QString& text) {
  lblMsg->setText(text);
  lblMsg->adjustSize();
  // The frame's size is known once the window exists.
  winId();
  const QSize screen = ScreenSize();
  const int frameWidth = Frame().left() + Frame().right();
  const int frameHeight = Frame().top() + Frame().bottom();
  const int needed = lblMsg->x() + lblMsg->width() + 20;
  // The needed width includes the frame: 400 pixels with 2 of frame on each side set a client
  // width of 396. The window is held to the screen's width, so a longer text is cut.
  if (needed > OuterWidth()) setFixedWidth(std::min(needed, screen.width()) - frameWidth);
  const int outer = OuterWidth();
  move(screen.width() / 2 - outer / 2, (screen.height() - (height() + frameHeight)) / 2);
  OKBtn->move(outer / 2 - OKBtn->width() / 2, OKBtn->y());
}

void TDlgMsg::keyPressEvent(QKeyEvent* event) {
  // There is no Cancel: Esc leaves the message standing.
  if (event->key() == Qt::Key_Escape) {
    // QDialog's own handler would close the dialog on Esc.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void ShowInfMsg(QWidget* owner, const QString& text) {
  auto* dialog = new TDlgMsg(owner);
  dialog->SetMessage(text);
  // WA_DeleteOnClose makes exec() delete the dialog before returning, so it must come from new and
  // not be used after this line.
  dialog->exec();
}
