// The save-text dialog: what the report covers, its layout, then the file.
#pragma once

#include <QDialog>

class QCheckBox;
class QFileDialog;
class QGroupBox;
class QPushButton;
class QRadioButton;
struct s_flinfo;

class TdlgSaveText : public QDialog {
  Q_OBJECT

 public:
  // `currentDir` is the directory the main window shows; the report of the
  // current directory starts there.
  TdlgSaveText(QWidget* owner, const s_flinfo* currentDir);

  void FormShow();
  void BtnOKClick();
  void btnHelpClick();

  QGroupBox* GrpSaveDir = nullptr;
  QRadioButton* RdoDirCur = nullptr;
  QRadioButton* RdoDirSub = nullptr;
  QRadioButton* RdoDirAll = nullptr;
  QGroupBox* GrpFileFmt = nullptr;
  QRadioButton* RdoFmtDirFile = nullptr;
  QRadioButton* RdoFmtFull = nullptr;
  QCheckBox* chkFmtCSV = nullptr;
  QPushButton* BtnOK = nullptr;
  QPushButton* BtnCancel = nullptr;
  QPushButton* btnHelp = nullptr;
  QFileDialog* SaveDialog1 = nullptr;

  // Cancel, Escape and the close command all end with the result 2.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const s_flinfo* currentDir_;
};
