/*
 * Builds the save-text dialog in its constructor and keeps its choices in the global
 * SaveTextOptions. Showing the window loads the stored options into the buttons. OK writes them
 * back, lets SaveTextFile ask for a path and save the report, and then closes with the result 1;
 * cancelling closes with 2 and leaves the options untouched. Options are stored as 1-based button
 * positions, so the order of the button lists in FormShow and BtnOKClick has to stay the same.
 */
#include "export/qt/TdlgSaveText.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <initializer_list>

#include "export/qt/save_text_file.h"
#include "settings/options.h"
#include "ui/qt/app_setup.h"
#include "ui/qt/help.h"
#include "ui/qt/place_control.h"

namespace {

constexpr int kClientWidth = 395;
constexpr int kClientHeight = 258;

// Qt makes radio buttons exclusive among those sharing a parent, so passing the group box keeps
// the directory choice and the layout choice independent.
QRadioButton* NewRadio(QWidget* group, const QString& text, int y) {
  return Place(new QRadioButton(text, group), 16, y, 245, 21);
}

// Checks the button of `value` (1-based) and unchecks the others; a value
// outside the list leaves none checked.
void CheckByValue(std::initializer_list<QRadioButton*> buttons, int32_t value) {
  int number = 1;
  for (QRadioButton* button : buttons) {
    // Exclusive buttons refuse to uncheck themselves.
    button->setAutoExclusive(false);
    // With three buttons, value 2 compares 1, 2 and 3 in turn and checks only the second; value 0
    // matches none.
    button->setChecked(number++ == value);
    button->setAutoExclusive(true);
  }
}

// The value (1-based) of the checked button, or `present` when none is.
int32_t CheckedValue(std::initializer_list<QRadioButton*> buttons, int32_t present) {
  int number = 1;
  for (QRadioButton* button : buttons) {
    if (button->isChecked()) return number;
    ++number;
  }
  // Keeps an out-of-range option as it was when the user picks nothing, instead of turning it into
  // a valid choice.
  return present;
}

}  // namespace

TdlgSaveText::TdlgSaveText(QWidget* owner, const s_flinfo* currentDir)
    : QDialog(owner), currentDir_(currentDir) {
  // The dialog frees itself when exec ends, so a caller that made it with new must not use the
  // pointer afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("ﾃｷｽﾄ出力ｵﾌﾟｼｮﾝ"));
  setFont(FormFont(13));
  setFixedSize(kClientWidth, kClientHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // Centred by client size, without the window frame: a 1920 x 1080 screen at the origin gives
    // 762, 411.
    move(area.x() + (area.width() - kClientWidth) / 2, area.y() + (area.height() - kClientHeight) / 2);
  }
  SetHelpContext(this, kHelpContextSaveText);

  GrpSaveDir = Place(new QGroupBox(QStringLiteral("対象ﾃﾞｨﾚｸﾄﾘ"), this), 8, 8, 273, 105);
  RdoDirCur = NewRadio(GrpSaveDir, QStringLiteral("現ﾃﾞｨﾚｸﾄﾘのみ"), 22);
  RdoDirSub = NewRadio(GrpSaveDir, QStringLiteral("現ﾃﾞｨﾚｸﾄﾘとその下位ﾃﾞｨﾚｸﾄﾘ"), 48);
  RdoDirAll = NewRadio(GrpSaveDir, QStringLiteral("このﾄﾞﾗｲﾌﾞの全ﾃﾞｨﾚｸﾄﾘ"), 74);

  GrpFileFmt = Place(new QGroupBox(QStringLiteral("出力ﾃｷｽﾄﾌｫｰﾏｯﾄ"), this), 8, 121, 273, 129);
  RdoFmtDirFile = NewRadio(GrpFileFmt, QStringLiteral("ﾃﾞｨﾚｸﾄﾘ毎に分けて出力"), 22);
  RdoFmtFull = NewRadio(GrpFileFmt, QStringLiteral("単純ﾌﾙﾊﾟｽ出力"), 48);
  chkFmtCSV = Place(new QCheckBox(QStringLiteral("ｺﾝﾏ区切りﾌｧｲﾙ (CSV)"), GrpFileFmt), 16, 88, 245, 21);

  BtnOK = Place(new QPushButton(QStringLiteral("OK"), this), 300, 14, 87, 25);
  BtnOK->setDefault(true);
  BtnCancel = Place(new QPushButton(QStringLiteral("Cancel"), this), 300, 46, 87, 25);
  btnHelp = Place(new QPushButton(QStringLiteral("&Help"), this), 300, 78, 87, 25);
  connect(BtnOK, &QPushButton::clicked, this, &TdlgSaveText::BtnOKClick);
  connect(BtnCancel, &QPushButton::clicked, this, &TdlgSaveText::reject);
  connect(btnHelp, &QPushButton::clicked, this, &TdlgSaveText::btnHelpClick);

  SaveDialog1 = new QFileDialog(this);
  SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
  SaveDialog1->setWindowModality(Qt::WindowModal);
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setFileMode(QFileDialog::AnyFile);
  // "*" is every name here, as the system's "*.*" is.
  SaveDialog1->setNameFilters({QStringLiteral("Text File (*.txt)"), QStringLiteral("All (*)")});
  SaveDialog1->selectFile(QStringLiteral("Moltaru.txt"));
}

void TdlgSaveText::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TdlgSaveText::FormShow() {
  CheckByValue({RdoDirCur, RdoDirSub, RdoDirAll}, SaveTextOptions.DIR);
  CheckByValue({RdoFmtDirFile, RdoFmtFull}, SaveTextOptions.FORMAT);
  chkFmtCSV->setChecked(SaveTextOptions.CSV);
}

void TdlgSaveText::BtnOKClick() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The options must be stored before SaveTextFile runs, because the report code reads its scope
  // and layout from SaveTextOptions and not from arguments.
  SaveTextOptions.DIR = CheckedValue({RdoDirCur, RdoDirSub, RdoDirAll}, SaveTextOptions.DIR);
  SaveTextOptions.FORMAT = CheckedValue({RdoFmtDirFile, RdoFmtFull}, SaveTextOptions.FORMAT);
  SaveTextOptions.CSV = chkFmtCSV->isChecked();
  SaveTextFile(parentWidget(), *SaveDialog1, currentDir_);
  // Removes the hourglass set above; SaveTextFile has already undone the arrow cursors it stacked
  // on top.
  QApplication::restoreOverrideCursor();
  // The choices stay stored whether the file was written, refused or not chosen.
  done(1);
}

void TdlgSaveText::btnHelpClick() { ShowHelpTopic(QStringLiteral("savetext")); }

// QDialog's own reject would end with 0.
void TdlgSaveText::reject() { done(2); }
