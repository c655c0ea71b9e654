// The exclude patterns dialog: the patterns, one a line, and the cache
// choice that the reads from the next one on follow.
#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "settings/exclude_settings.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TDlgExclude : public QDialog {
  Q_OBJECT

 public:
  // Shows `rules`; deletes itself when it closes.
  TDlgExclude(QWidget* owner, const ExcludeRules& rules);

  // What the dialog holds: one pattern a non-empty line, a line that still
  // shows a pattern it was given as that pattern's bytes.
  ExcludeRules Rules() const;

  QLabel* lblPatterns = nullptr;
  QPlainTextEdit* memPatterns = nullptr;
  QCheckBox* chkCaches = nullptr;
  QLabel* lblNextRead = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  // The text each given pattern was shown as, and its bytes: a pattern that
  // is no valid text is shown with replacement characters and must not come
  // back as them.
  std::vector<std::pair<QString, std::string>> shown_;
};
