// The search below a directory by a part of the name or a glob, with or
// without case; the matches are listed as the largest files are.
#pragma once

#include <optional>

#include "discover/name_search.h"
#include "discover/qt/discover_window.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class SearchWindow : public DiscoverWindow {
  Q_OBJECT

 public:
  SearchWindow(const DiscoverTargets& targets, const s_flinfo* top);
  QLineEdit* Pattern() const { return pattern_; }
  QCheckBox* MatchCase() const { return matchCase_; }
  QPushButton* SearchButton() const { return search_; }
  void Search();

 protected:
  void Compute(const s_flinfo* top) override;

 private:
  QLineEdit* pattern_;
  QCheckBox* matchCase_;
  QPushButton* search_;
  std::optional<NamePattern> searched_;
};
