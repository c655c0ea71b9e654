// The progress dialog of a read: the directory being read, under it how far
// the read has come, and a Cancel button. Modeless; it cannot be closed from its title bar or with Escape,
// only by CloseProgress, and it deletes itself when closed.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TFormProcessing : public QDialog {
  Q_OBJECT

 public:
  explicit TFormProcessing(QWidget* owner);

  QLabel* Label1;
  QLabel* lblCounts;
  QPushButton* btnCancel;

  // Closes the dialog for good (it then deletes itself).
  void CloseForGood();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override {}

 private:
  void btnCancelClick();

  bool closing_ = false;
};
