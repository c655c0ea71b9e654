// The figures of the drive queried last, and its used share as a pie.
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <vector>

class QLabel;
class QPushButton;

// A percentage drawn as an ellipse whose filled part grows clockwise from
// twelve o'clock, with the figure written in its middle.
class TPieGauge : public QWidget {
  Q_OBJECT

 public:
  explicit TPieGauge(QWidget* parent);
  void setProgress(int percent);
  int progress() const { return percent_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int percent_ = 0;
};

// The dialog's text for a drive type code.
QString DriveTypeText(uint32_t driveType);

class TDlgDrvInfo : public QDialog {
  Q_OBJECT

 public:
  explicit TDlgDrvInfo(QWidget* owner);

  QLabel* lblDrive = nullptr;
  QLabel* lblDriveType = nullptr;
  QLabel* lblCompressed = nullptr;
  QLabel* lblUsedBytes = nullptr;
  QLabel* lblFreeBytes = nullptr;
  QLabel* lblTotalBytes = nullptr;
  QLabel* lblCluBytes = nullptr;
  QLabel* lblTotalClu = nullptr;
  TPieGauge* Gauge1 = nullptr;
  QPushButton* OKBtn = nullptr;

  // Sets every figure from DriveInfo; run on every paint, so the dialog
  // always shows the drive as it was queried last.
  void ShowFigures();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // What a control's left edge or width grows by when a figure needs more
  // room: the byte figures' extra, the cluster figures', or both.
  enum Growth { kStay = 0, kByBytes = 1, kByClusters = 2, kByBoth = 3 };
  struct Placed {
    QWidget* widget;
    QRect base;
    Growth move, widen;
  };

  QWidget* Place(QWidget* widget, QRect base, Growth move, Growth widen = kStay);
  QLabel* AddLabel(const QString& text, int left, int top, Growth move = kStay);
  QLabel* AddValue(int left, int top, int width, int pixelSize, Growth move = kStay, Growth widen = kStay);
  // The extra width the widest of `labels` needs beyond its base width.
  int ExtraFor(std::initializer_list<const QLabel*> labels) const;
  void Arrange(int bytesExtra, int clustersExtra);

  std::vector<Placed> placed_;
  int bytesExtra_ = -1, clustersExtra_ = -1;
};
