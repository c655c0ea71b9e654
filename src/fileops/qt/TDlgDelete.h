// The confirmation of a delete. Cancel is the default and the Esc button and
// has the focus, so only a deliberate OK deletes; the close box cancels.
#pragma once

#include <QDialog>

class QLabel;
class QString;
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

// Asks `text` in a delete dialog titled `title`, centred on the window's
// screen and widened for a long text: 1 for OK, 2 for Cancel or closed.
int AskInDeleteDialog(QWidget* window, const QString& title, const QString& text);
