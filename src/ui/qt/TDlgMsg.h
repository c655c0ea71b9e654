// The program's one message dialog: a line of text and OK.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TDlgMsg : public QDialog {
  Q_OBJECT

 public:
  explicit TDlgMsg(QWidget* owner);

  // Sets the text and sizes and places the dialog for it.
  void SetMessage(const QString& text);
  // The dialog's width with its window frame.
  int OuterWidth() const;

  QLabel* lblMsg = nullptr;
  QPushButton* OKBtn = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QMargins Frame() const;
};

// Shows `text` modally over `owner` (the main window) and returns when it is
// closed.
void ShowInfMsg(QWidget* owner, const QString& text);
