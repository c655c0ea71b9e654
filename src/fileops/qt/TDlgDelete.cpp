/*
 * Builds a fixed-size confirmation dialog and runs it for one answer. AskInDeleteDialog fills in
 * the title and text, widens and centres the dialog, then blocks in exec(). Both buttons and
 * reject() end that through done(), whose code becomes the answer.
 */
#include "fileops/qt/TDlgDelete.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "ui/qt/app_setup.h"

namespace {
constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;
}  // namespace

TDlgDelete::TDlgDelete(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("削除"));
  // With this set, exec() deletes the dialog on its way out, so the pointer must not be used after
  // it.
  setAttribute(Qt::WA_DeleteOnClose);  // FormClose
  setWindowModality(Qt::WindowModal);
  setFixedSize(445, 69);
  QFont system(QStringLiteral("System"));
  system.setPixelSize(15);
  setFont(system);

  lblName = new QLabel(this);
  lblName->setFont(FormFont(15));
  lblName->setTextFormat(Qt::PlainText);
  lblName->move(20, 12);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setGeometry(139, 40, 75, 25);
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(kResultOk); });

  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setGeometry(219, 40, 75, 25);
  CancelBtn->setDefault(true);
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(kResultCancel); });
}

// QDialog's own reject() would end with 0, which is neither result code.
void TDlgDelete::reject() { done(kResultCancel); }

void TDlgDelete::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CancelBtn->setFocus();
}

int AskInDeleteDialog(QWidget* window, const QString& title, const QString& text) {
  auto* dialog = new TDlgDelete(window);
  dialog->setWindowTitle(title);
  dialog->lblName->setText(text);
  dialog->lblName->adjustSize();
  const QRect screenArea = window->screen()->geometry();
  // A 500-pixel label at x 20 needs 540, more than 445, so the dialog widens, up to the screen's
  // width.
  const int needed = dialog->lblName->x() + dialog->lblName->width() + 20;
  if (needed > dialog->frameGeometry().width()) dialog->setFixedWidth(std::min(needed, screenArea.width()));
  // Centring uses the final width, so it must follow the widening.
  dialog->move(screenArea.x() + screenArea.width() / 2 - dialog->width() / 2,
               screenArea.y() + screenArea.height() / 2 - dialog->height() / 2);
  return dialog->exec() == kResultOk ? kResultOk : kResultCancel;
}
