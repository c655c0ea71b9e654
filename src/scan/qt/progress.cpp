#include "scan/qt/progress.h"

#include <QApplication>
#include <QLabel>

#include "model/display_text.h"

QPointer<TFormProcessing> FormProcessing;

void ShowProgress(QWidget* owner) {
  CancelRequested = false;
  // A dialog left over from an earlier read would otherwise stay up for good.
  if (FormProcessing) FormProcessing->CloseForGood();
  FormProcessing = new TFormProcessing(owner);
  FormProcessing->Label1->clear();
  FormProcessing->show();
  FormProcessing->raise();
}

void UpdateProgress(const QString& text) {
  if (!FormProcessing) return;
  FormProcessing->Label1->setText(text);
  if (QApplication::applicationState() == Qt::ApplicationActive) FormProcessing->raise();
  FormProcessing->repaint();
}

void CloseProgress() {
  if (FormProcessing) FormProcessing->CloseForGood();
  FormProcessing = nullptr;
}

ReadProgress ReadProgressForUi() {
  ReadProgress progress;
  progress.update = [](const std::string& path) {
    // Names are bytes; shown as UTF-8 with replacement characters, on one line.
    const std::string shown = OneLineText(path);
    UpdateProgress(QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
    QApplication::processEvents();
  };
  progress.pump = [] { QApplication::processEvents(); };
  return progress;
}
