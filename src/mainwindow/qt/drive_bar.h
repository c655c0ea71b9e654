// The drive bar, the top panel pnlTop: the drive selector, the start button,
// the blinking prompt, and the chosen drive's usage gauge with its
// ﾃﾞｨｽｸ情報 button. It asks for a read; the read controller does it.
#pragma once

#include <QColor>
#include <QObject>
#include <string>

class DocumentEvents;
class DriveComboBox;
class QEvent;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QString;
class QTimer;
class QWidget;

class DriveBar : public QObject {
  Q_OBJECT

 public:
  DriveBar(QWidget* client, DocumentEvents& document);
  ~DriveBar() override;

  QFrame* pnlTop() const { return pnlTop_; }
  QFrame* BvlTop2() const { return BvlTop2_; }
  DriveComboBox* DriveComboBox1() const { return DriveComboBox1_; }
  QPushButton* BtnStart() const { return BtnStart_; }
  QLabel* lblMsg() const { return lblMsg_; }
  QTimer* Timer1() const { return Timer1_; }
  QLabel* lblUsage() const { return lblUsage_; }
  QProgressBar* gagDrive() const { return gagDrive_; }
  QPushButton* btnDriveInfo() const { return btnDriveInfo_; }
  // Where an imported read came from, in the usage display's place.
  QLabel* lblOrigin() const { return lblOrigin_; }
  bool FirstActivation() const { return FirstActivation_; }

  // Lists the mounted drives again into DriveComboBox1, keeping the selection.
  void FillDriveList();
  // The drive identifier (mount point) of the selector; empty when none.
  std::string SelectedDrive() const;
  // Selects a drive, or a folder that is not a listed drive (as its own
  // entry), without raising DriveComboBox1Change (settings load, a folder
  // read).
  void SelectDrive(const std::string& letter);
  // Whether the selected entry is a folder read like a drive.
  bool SelectedIsFolder() const;
  // The first activation reads nothing: the window was started with a read.
  void ForgoReadAtStart() { readAtStartForgone_ = true; }
  // Shows the blinking prompt.
  void Prompt(const QString& text);
  // Queries the selected drive; its usage shows when the query succeeds.
  void QuerySelectedDrive();
  // The window's activation: the first one reads at once under OmitStart.
  void FormActivate();

  void BtnStartClick();
  void DriveComboBox1Change();
  void Timer1Timer();
  void ShowDriveUsage();
  void HideDriveUsage();
  void btnDriveInfoClick();
  void ShowDriveInfoDialog();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // The selected drive is to be read.
  void startRequested();
  // Another drive was chosen: what was shown of the last one goes.
  void driveLeft();

 private:
  DocumentEvents& document_;
  // Whether the usage was hidden for an imported read.
  bool showsImport_ = false;
  QFrame* pnlTop_;
  QFrame* BvlTop1_;
  QFrame* BvlTop2_;
  DriveComboBox* DriveComboBox1_;
  QPushButton* BtnStart_;
  QLabel* lblMsg_;
  QTimer* Timer1_;
  QLabel* lblUsage_ = nullptr;
  QProgressBar* gagDrive_ = nullptr;
  QPushButton* btnDriveInfo_ = nullptr;
  QLabel* lblOrigin_ = nullptr;
  bool FirstActivation_ = true;
  bool readAtStartForgone_ = false;
  // Which of its two colours the prompt shows; each is lightened under a
  // dark palette, so the colour alone no longer says which one it is once
  // the palette changes.
  bool promptBlue_ = false;

  void SetPromptText(const QString& text);
  QColor PromptShade(bool blue) const;
  void ShowPromptColour(bool blue);
  void CreateDriveUsageControls();
  void FollowImported(bool imported);
  // Names the imported file and the time of its read, or hides the name.
  void ShowOrigin(bool imported);
};
