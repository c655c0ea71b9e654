// The advanced options command: the dialog over the options that the menus
// do not reach.
#pragma once

#include <functional>

class Document;
class QWidget;

class OptionController {
 public:
  // `startRead` is the start button's read, for "reading at start" switched
  // on before anything was read.
  OptionController(QWidget* window, Document& document, std::function<void()> startRead);

  // The dialog, modal; returns when it has closed. Refused during a read.
  void ShowOptionDialog();

 private:
  QWidget* window_;
  Document& document_;
  std::function<void()> startRead_;
};
