// The advanced options dialog: the options that the menus do not reach.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the dialog needs of the main window.
struct TOptionDialogHost {
  std::function<bool()> readShown;  // false before a read
  // The options changed while a read is shown: the tree follows them.
  std::function<void()> optionsChanged;
  std::function<void()> startButtonClick;
};

// One object serves one showing: FormShow counts on radio buttons that have not been checked
// before.
class TFormOption : public QDialog {
  Q_OBJECT

 public:
  // Deletes itself when it closes.
  TFormOption(QWidget* owner, TOptionDialogHost host);

  // Called from showEvent; it overwrites whatever the controls hold with the values in Options.
  void FormShow();
  void OKBtnClick();
  void CancelBtnClick();
  void btnHelpClick();
  void edtFileAboveSizeChange();
  void edtFixedScaleSizeChange();
  void edtGraphPerRedPerChange();
  void edtGraphSizeRedSizeChange();
  void chkFixedScaleClick();
  void RdoClusterDiskClick();
  void RdoClusterFixClick();
  void UpdateControlStates();

  // 0 from FormShow on, and 1 once OK has stored a differing value; a change of OmitStart is not
  // counted.
  int OptionsChanged = 0;

  // The controls are children of the dialog or of a group box, so Qt deletes them with it; these
  // pointers own nothing.
  QGroupBox* GrpExcute = nullptr;
  QCheckBox* chkOmitStart = nullptr;
  QGroupBox* GrpShow = nullptr;
  QCheckBox* chkFileAbove = nullptr;
  QLineEdit* edtFileAboveSize = nullptr;
  QLabel* lblFileAboveKB = nullptr;
  QGroupBox* GrpGraph = nullptr;
  QLabel* Label1 = nullptr;
  QCheckBox* chkGraphSizeRed = nullptr;
  QLineEdit* edtGraphSizeRedSize = nullptr;
  QLabel* lblGraphSizeRedKB = nullptr;
  QCheckBox* chkFixedScale = nullptr;
  QLineEdit* edtFixedScaleSize = nullptr;
  QLabel* lblFixedScaleKB = nullptr;
  QCheckBox* chkFixedScaleRed = nullptr;
  QLabel* Label2 = nullptr;
  QCheckBox* chkGraphPerRed = nullptr;
  QLineEdit* edtGraphPerRedPer = nullptr;
  QLabel* lblGraphPerRedPer = nullptr;
  QGroupBox* GrpTime = nullptr;
  QRadioButton* RdoTimeCreate = nullptr;
  QRadioButton* RdoTimeAccess = nullptr;
  QRadioButton* RdoTimeUpdate = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QGroupBox* GrpCluster = nullptr;
  QRadioButton* RdoClusterDisk = nullptr;
  QRadioButton* RdoClusterFix = nullptr;
  QComboBox* CmbClusterFix = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label8 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* btnHelp = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The number edit filter; `lastAccepted` is the edit's latest all-digit text.
  void FilterNumberEdit(QLineEdit* edit, QString& lastAccepted);

  TOptionDialogHost host_;
  // FormShow sets these to the option's number as text, so they may hold a minus sign until the
  // user's first accepted edit.
  QString lastFileAboveSize_;
  QString lastFixedScaleSize_;
  QString lastGraphPerRedPer_;
  QString lastGraphSizeRedSize_;
};
