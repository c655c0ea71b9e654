/*
 * Shows a read's progress and passes on the user's wish to stop it. Cancel only sets the shared
 * CancelRequested flag and leaves the dialog open; the code running the read fills the labels and
 * ends the dialog through CloseForGood. Until then closeEvent turns down each attempt to close.
 */
#include "scan/qt/TFormProcessing.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "scan/reader.h"

namespace {

// The counts' line under the path: the dialog grows by it, and the Cancel
// button moves down by it.
constexpr int kCountsLine = 22;

}  // namespace

TFormProcessing::TFormProcessing(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("読み込み処理中"));
  setFixedSize(371, 69 + kCountsLine);
  setCursor(Qt::WaitCursor);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(15);
  Label1->setFont(font);
  Label1->setTextFormat(Qt::PlainText);
  // The label runs to the dialog's right edge; longer paths are cut there.
  Label1->setGeometry(8, 8, width() - 8, 20);

  lblCounts = new QLabel(this);
  lblCounts->setObjectName(QStringLiteral("lblCounts"));
  lblCounts->setFont(font);
  lblCounts->setTextFormat(Qt::PlainText);
  lblCounts->setGeometry(8, 8 + kCountsLine, width() - 8, 20);

  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setGeometry(144, 40 + kCountsLine, 75, 25);
  // Otherwise Qt would let the Enter key press Cancel.
  btnCancel->setAutoDefault(false);
  connect(btnCancel, &QPushButton::clicked, this, &TFormProcessing::btnCancelClick);

  // Centred on the owner's screen, or on the primary one without an owner; if there is no screen,
  // the position is left alone.
  if (QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - rect().center());
  }
}

void TFormProcessing::btnCancelClick() { CancelRequested = true; }

void TFormProcessing::CloseForGood() {
  // Must be set before close(), which calls closeEvent at once and would otherwise be refused.
  closing_ = true;
  close();
}

void TFormProcessing::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
  } else {
    event->ignore();
  }
}
