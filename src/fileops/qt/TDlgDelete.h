// The confirmation of a delete. Cancel is the default and the Esc button and
// has the focus, so only a deliberate OK deletes; the close box cancels.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TDlgDelete : public QDialog {
  Q_OBJECT

 public:
  explicit TDlgDelete(QWidget* owner);

  void reject() override;  // Esc and the close box: Cancel (2)

  QLabel* lblName = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;  // FormShow
};
