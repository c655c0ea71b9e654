#include "scan/qt/progress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include "model/display_text.h"
#include "model/text_format.h"
#include "scan/read_counts.h"

QPointer<TFormProcessing> FormProcessing;

namespace {

// The counts are shown at most this often.
constexpr qint64 kCountsEveryMs = 100;

QElapsedTimer sinceShown;
qint64 countsShownAt = -1;

}  // namespace

void ShowProgress(QWidget* owner) {
  CancelRequested = false;
  // A dialog left over from an earlier read would otherwise stay up for good.
  if (FormProcessing) FormProcessing->CloseForGood();
  FormProcessing = new TFormProcessing(owner);
  FormProcessing->Label1->clear();
  FormProcessing->lblCounts->clear();
  sinceShown.start();
  countsShownAt = -1;
  FormProcessing->show();
  FormProcessing->raise();
}

void UpdateProgress(const QString& text) {
  if (!FormProcessing) return;
  FormProcessing->Label1->setText(text);
  if (QApplication::applicationState() == Qt::ApplicationActive) FormProcessing->raise();
  FormProcessing->repaint();
}

void UpdateProgressCounts(const ReadCounts& counts) {
  if (!FormProcessing) return;
  const qint64 now = sinceShown.elapsed();
  if (countsShownAt >= 0 && now - countsShownAt < kCountsEveryMs) return;
  countsShownAt = now;
  const std::string text = ReadCountsText(counts.entries, counts.bytes, now / 1000, SystemLocale());
  FormProcessing->lblCounts->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void CloseProgress() {
  if (FormProcessing) FormProcessing->CloseForGood();
  FormProcessing = nullptr;
  // A Cancel belongs to the read of its dialog; a later read that shows none
  // (the Trash folder's after a move) would otherwise stop at once.
  CancelRequested = false;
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
  progress.counts = [](const ReadCounts& counts) { UpdateProgressCounts(counts); };
  return progress;
}
