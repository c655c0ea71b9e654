/*
 * Puts a search form above the inherited file list and fills that list with the matches. The
 * pattern is stored when a search starts, so a later change of the tree repeats that search,
 * whatever has been typed into the field since.
 */
#include "discover/qt/search_window.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SearchWindow::SearchWindow(const DiscoverTargets& targets, const s_flinfo* top)
    : DiscoverWindow(targets, top, QStringLiteral("検索")) {
  setObjectName(QStringLiteral("SearchWindow"));
  auto* form = new QGridLayout;
  auto* label = new QLabel(QStringLiteral("名前(&N):"), this);
  pattern_ = new QLineEdit(this);
  pattern_->setObjectName(QStringLiteral("Pattern"));
  label->setBuddy(pattern_);
  search_ = new QPushButton(QStringLiteral("検索(&S)"), this);
  search_->setObjectName(QStringLiteral("SearchButton"));
  search_->setDefault(true);
  matchCase_ = new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"), this);
  matchCase_->setObjectName(QStringLiteral("MatchCase"));
  auto* hint = new QLabel(QStringLiteral("名前の一部、または * ? [ ] を使ったﾊﾟﾀｰﾝ (例: *.iso)"), this);
  form->addWidget(label, 0, 0);
  form->addWidget(pattern_, 0, 1);
  form->addWidget(search_, 0, 2);
  form->addWidget(matchCase_, 1, 1);
  form->addWidget(hint, 2, 1, 1, 2);
  Layout()->insertLayout(0, form);
  connect(search_, &QPushButton::clicked, this, &SearchWindow::Search);
  // The window is a plain widget and not a dialog, so Enter in the field needs a connection of its
  // own.
  connect(pattern_, &QLineEdit::returnPressed, this, &SearchWindow::Search);
  // Compute is pure virtual in the base class, so the first fill has to start from this
  // constructor, after the widgets are made.
  Refresh();
}

void SearchWindow::Search() {
  // The pattern as the bytes the file system's names are in.
  searched_.emplace(QFile::encodeName(pattern_->text()).toStdString(), matchCase_->isChecked());
  Refresh();
}

void SearchWindow::Compute(const s_flinfo* top) {
  // Until the first search there is no pattern, and the list stays empty.
  if (!searched_) {
    ClearFiles();
    return;
  }
  ShowRanking(SearchNames(top, *searched_, kListedFiles), QStringLiteral("一致"));
}
