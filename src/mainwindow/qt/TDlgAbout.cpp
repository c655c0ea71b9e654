/*
 * Builds a fixed-size, window-modal box that closes on OK and centres itself on the primary screen
 * each time it is shown.
 */
#include "mainwindow/qt/TDlgAbout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TDlgAbout::TDlgAbout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
  // The dialog deletes itself on closing, so it must be created with new and not be used
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  setFixedSize(383, 51);
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(15);
  setFont(font);

  lblMsg = new QLabel(this);
  lblMsg->move(24, 16);
  lblMsg->setText(QStringLiteral("Moltaru 1.3"));
  lblMsg->adjustSize();

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setGeometry(304, 12, 75, 25);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TDlgAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // The frame is known once the window shows; centre the whole of it.
  const QRect frame = frameGeometry();
  const QRect area = screen->geometry();
  // The screen's own offset is added back; a frame 383 wide on a 1920 wide screen at 0 lands at
  // 768.
  move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}
