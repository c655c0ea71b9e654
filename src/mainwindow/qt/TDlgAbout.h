// The about box: the program's name and version, and OK.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TDlgAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TDlgAbout(QWidget* owner);

  QLabel* lblMsg = nullptr;
  QPushButton* OKBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};
