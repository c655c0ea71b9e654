// The exclude patterns command: the dialog over the saved exclusions, whose
// OK makes them the rules of the reads that follow.
#pragma once

class QWidget;

class ExcludeController {
 public:
  explicit ExcludeController(QWidget* window);

  // The dialog, modal; returns when it has closed. OK replaces the saved
  // rules and the run's (the command line's too), which the settings file
  // keeps when the window closes; ｷｬﾝｾﾙ changes nothing.
  void ShowExcludeDialog();

 private:
  QWidget* window_;
};
