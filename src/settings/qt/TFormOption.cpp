/*
 * Shows the advanced options and writes them back on OK. The constructor builds a fixed layout and
 * wires the signals; each showing then runs FormShow, which copies the shared Options record into
 * the controls. Until OK, edits only pass a digit filter and switch dependent controls, so Options
 * stays as it was. OKBtnClick stores the differences, and the host callbacks then either make a
 * shown tree follow them or start a first read.
 */
#include "settings/qt/TFormOption.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>

#include "model/node.h"
#include "settings/number_text.h"
#include "settings/options.h"
#include "ui/qt/help.h"
#include "ui/qt/place_control.h"

namespace {

constexpr int kClientWidth = 603;
constexpr int kClientHeight = 362;
constexpr int kHelpContext = 40;
// Stored when the cluster box holds text that gives no integer; the number edits fall back on the
// option's present value instead.
constexpr int kUnparsedClusterSize = 512;
constexpr int kLineHeight = 21;

// adjustSize measures the text with the font the label inherits at this moment, so the dialog's
// font has to be set before a label is made.
QLabel* NewLabel(QWidget* parent, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

QLineEdit* NewNumberEdit(QWidget* parent, int x, int y) {
  return Place(new QLineEdit(parent), x, y, 56, kLineHeight);
}

QCheckBox* NewCheckBox(QWidget* parent, const QString& text, int x, int y, int w) {
  return Place(new QCheckBox(text, parent), x, y, w, kLineHeight);
}

QRadioButton* NewRadio(QWidget* parent, const QString& text, int x, int y, int w) {
  return Place(new QRadioButton(text, parent), x, y, w, kLineHeight);
}

int32_t NumberEditValue(const QLineEdit* edit, int32_t present) {
  return DigitsValueOr(edit->text().toStdString(), present);
}

}  // namespace

// Has to be made with new, because WA_DeleteOnClose deletes it. The option values are not read
// here but in FormShow.
TFormOption::TFormOption(QWidget* owner, TOptionDialogHost host) : QDialog(owner), host_(std::move(host)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("詳細ｵﾌﾟｼｮﾝ"));
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(13);
  setFont(font);
  // Set before the move, which needs the final size: the centre of a 603 by 362 rect() is (301,
  // 180), so on a 1920 by 1080 screen at the origin, with centre (959, 539), the dialog goes to
  // (658, 359).
  setFixedSize(kClientWidth, kClientHeight);
  // On the screen's centre rather than over the owner, as Qt would place it.
  move(QGuiApplication::primaryScreen()->geometry().center() - rect().center());
  SetHelpContext(this, kHelpContext);

  // Left column.
  GrpExcute = Place(new QGroupBox(QStringLiteral("実行ｵﾌﾟｼｮﾝ"), this), 8, 6, 345, 50);
  chkOmitStart = NewCheckBox(GrpExcute, QStringLiteral("スタートボタン省略"), 14, 20, 200);

  GrpShow = Place(new QGroupBox(QStringLiteral("表示ｵﾌﾟｼｮﾝ"), this), 8, 62, 345, 52);
  chkFileAbove = NewCheckBox(GrpShow, QStringLiteral("ファイルが"), 14, 21, 86);
  edtFileAboveSize = NewNumberEdit(GrpShow, 102, 21);
  lblFileAboveKB = NewLabel(GrpShow, QStringLiteral("KB 以上の場合のみ表示"), 164, 25);

  GrpGraph = Place(new QGroupBox(QStringLiteral("ｸﾞﾗﾌ詳細ｵﾌﾟｼｮﾝ"), this), 8, 120, 345, 196);
  Label1 = NewLabel(GrpGraph, QStringLiteral("ｻｲｽﾞを棒ｸﾞﾗﾌ表示している場合"), 14, 20);
  chkGraphSizeRed = NewCheckBox(GrpGraph, QStringLiteral("ｻｲｽﾞが"), 26, 38, 70);
  edtGraphSizeRedSize = NewNumberEdit(GrpGraph, 98, 38);
  lblGraphSizeRedKB = NewLabel(GrpGraph, QStringLiteral("KB 以上の場合赤表示"), 160, 42);
  chkFixedScale = NewCheckBox(GrpGraph, QStringLiteral("目盛りの最大を"), 26, 64, 112);
  edtFixedScaleSize = NewNumberEdit(GrpGraph, 140, 64);
  lblFixedScaleKB = NewLabel(GrpGraph, QStringLiteral("KB に固定"), 202, 68);
  chkFixedScaleRed = NewCheckBox(GrpGraph, QStringLiteral("目盛り最大を超える場合赤表示"), 46, 90, 260);
  Label2 = NewLabel(GrpGraph, QStringLiteral("割合を棒ｸﾞﾗﾌ表示している場合"), 14, 124);
  chkGraphPerRed = NewCheckBox(GrpGraph, QStringLiteral("割合が"), 26, 142, 70);
  edtGraphPerRedPer = NewNumberEdit(GrpGraph, 98, 142);
  lblGraphPerRedPer = NewLabel(GrpGraph, QStringLiteral("% 以上の場合赤表示"), 160, 146);

  // Right column.
  GrpTime = Place(new QGroupBox(QStringLiteral("ﾌｧｲﾙ日付ｵﾌﾟｼｮﾝ"), this), 362, 6, 233, 172);
  // Radio buttons with the same parent exclude one another, so the group box as parent keeps the
  // date choice apart from the cluster choice.
  RdoTimeCreate = NewRadio(GrpTime, QStringLiteral("作成日付を使用"), 14, 20, 200);
  RdoTimeAccess = NewRadio(GrpTime, QStringLiteral("最終ｱｸｾｽ日付を使用"), 14, 42, 200);
  RdoTimeUpdate = NewRadio(GrpTime, QStringLiteral("最終更新日付を使用"), 14, 64, 200);
  Label3 = NewLabel(GrpTime, QStringLiteral("注．ﾃﾞｨﾚｸﾄﾘについては設定に"), 14, 92);
  Label4 = NewLabel(GrpTime, QStringLiteral("関わらず作成日付を用います。"), 14, 107);
  Label5 = NewLabel(GrpTime, QStringLiteral("作成日付、最終ｱｸｾｽ日付が"), 14, 122);
  Label6 = NewLabel(GrpTime, QStringLiteral("格納されてない場合、最終"), 14, 137);
  Label7 = NewLabel(GrpTime, QStringLiteral("更新日付を用います。"), 14, 152);

  GrpCluster = Place(new QGroupBox(QStringLiteral("ｸﾗｽﾀｰｻｲｽﾞ指定"), this), 362, 184, 233, 132);
  RdoClusterDisk = NewRadio(GrpCluster, QStringLiteral("ディスク情報を利用"), 14, 22, 200);
  RdoClusterFix = NewRadio(GrpCluster, QStringLiteral("ｸﾗｽﾀｰｻｲｽﾞを"), 14, 50, 96);
  CmbClusterFix = Place(new QComboBox(GrpCluster), 112, 50, 76, kLineHeight);
  // Editable, so that a size outside the list, such as 3000, can be shown and typed; NoInsert
  // keeps typed text from joining the list.
  CmbClusterFix->setEditable(true);
  CmbClusterFix->setInsertPolicy(QComboBox::NoInsert);
  CmbClusterFix->addItems({"512", "1024", "2048", "4096", "8192", "16384", "32768", "65536"});
  Label9 = NewLabel(GrpCluster, QStringLiteral("ﾊﾞｲﾄ"), 192, 54);
  Label8 = NewLabel(GrpCluster, QStringLiteral("として計算"), 112, 80);

  OKBtn = Place(new QPushButton(QStringLiteral("OK"), this), 347, 328, 75, 25);
  CancelBtn = Place(new QPushButton(QStringLiteral("Cancel"), this), 431, 328, 75, 25);
  btnHelp = Place(new QPushButton(QStringLiteral("Help"), this), 515, 328, 75, 25);
  OKBtn->setDefault(true);
  OKBtn->setAutoDefault(true);
  // An auto-default button takes over Enter while it has the focus; Cancel and Help must not.
  CancelBtn->setAutoDefault(false);
  btnHelp->setAutoDefault(false);

  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
  // textChanged is also sent when code calls setText, which is why the filter looks at the
  // modified flag first.
  connect(edtFileAboveSize, &QLineEdit::textChanged, this, [this] { edtFileAboveSizeChange(); });
  connect(edtFixedScaleSize, &QLineEdit::textChanged, this, [this] { edtFixedScaleSizeChange(); });
  connect(edtGraphPerRedPer, &QLineEdit::textChanged, this, [this] { edtGraphPerRedPerChange(); });
  connect(edtGraphSizeRedSize, &QLineEdit::textChanged, this, [this] { edtGraphSizeRedSizeChange(); });
  // setChecked does not send clicked, so FormShow has to bring the dependent controls up to date
  // itself.
  connect(chkFixedScale, &QCheckBox::clicked, this, [this] { chkFixedScaleClick(); });
  connect(chkGraphPerRed, &QCheckBox::clicked, this, [this] { chkFixedScaleClick(); });
  connect(RdoClusterDisk, &QRadioButton::clicked, this, [this] { RdoClusterDiskClick(); });
  connect(RdoClusterFix, &QRadioButton::clicked, this, [this] { RdoClusterFixClick(); });
}

void TFormOption::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window system's own show (after a restore) is no new showing.
  if (!event->spontaneous()) FormShow();
}

// Overwrites whatever the controls hold, so a call while the dialog is in use would drop the
// user's input.
void TFormOption::FormShow() {
  OptionsChanged = 0;
  chkFileAbove->setChecked(Options.FileAbove);
  chkGraphPerRed->setChecked(Options.GraphPerRed);
  chkGraphSizeRed->setChecked(Options.GraphSizeRed);
  chkFixedScale->setChecked(Options.FixedScale);
  chkFixedScaleRed->setChecked(Options.FixedScaleRed);
  chkOmitStart->setChecked(Options.OmitStart);

  // setText resets the modified flag, so the filter ignores this change; the text is remembered
  // here as what a first bad keystroke goes back to.
  const auto setNumber = [](QLineEdit* edit, QString& lastAccepted, int32_t value) {
    edit->setText(QString::number(value));
    lastAccepted = edit->text();
  };
  setNumber(edtFileAboveSize, lastFileAboveSize_, Options.FileAboveSize);
  setNumber(edtGraphPerRedPer, lastGraphPerRedPer_, Options.GraphPerRedPer);
  setNumber(edtGraphSizeRedSize, lastGraphSizeRedSize_, Options.GraphSizeRedSize);
  setNumber(edtFixedScaleSize, lastFixedScaleSize_, Options.FixedScaleSize);

  // Radio buttons of a group cannot be unchecked again once one is checked;
  // the dialog is new at every showing, so none is checked yet.
  switch (Options.FileTime) {
    case TimeKind::Created: RdoTimeCreate->setChecked(true); break;
    case TimeKind::Accessed: RdoTimeAccess->setChecked(true); break;
    case TimeKind::Modified: RdoTimeUpdate->setChecked(true); break;
    // A value outside the choices leaves the group with nothing checked, and OK then stores 0
    // unless the user picks one.
    default: break;
  }
  switch (Options.Cluster) {
    case ClusterKind::Drive: RdoClusterDisk->setChecked(true); break;
    case ClusterKind::Fixed: RdoClusterFix->setChecked(true); break;
    default: break;
  }
  CmbClusterFix->setEditText(QString::number(Options.ClusterSize));
  // Comes after the check marks are set, since it reads them.
  UpdateControlStates();
}

// Undoes a user's change that leaves anything but digits. With "12" accepted, typing x gives
// "12x", which is refused, and the edit goes back to "12"; typing 3 gives "123", which becomes the
// text to go back to. The setText here sends textChanged again, and that nested call ends at the
// modified test.
void TFormOption::FilterNumberEdit(QLineEdit* edit, QString& lastAccepted) {
  if (!edit->isModified()) return;
  // Byte by byte: a full-width digit is no digit.
  if (IsDigits(edit->text().toStdString()))
    lastAccepted = edit->text();
  else
    edit->setText(lastAccepted);
  edit->setModified(false);
}

void TFormOption::edtFileAboveSizeChange() { FilterNumberEdit(edtFileAboveSize, lastFileAboveSize_); }
void TFormOption::edtFixedScaleSizeChange() { FilterNumberEdit(edtFixedScaleSize, lastFixedScaleSize_); }
void TFormOption::edtGraphPerRedPerChange() { FilterNumberEdit(edtGraphPerRedPer, lastGraphPerRedPer_); }
void TFormOption::edtGraphSizeRedSizeChange() {
  FilterNumberEdit(edtGraphSizeRedSize, lastGraphSizeRedSize_);
}

// Derives both states from the check marks alone, so it can run after any click. A disabled
// control keeps its value, and OKBtnClick stores it all the same.
void TFormOption::UpdateControlStates() {
  chkFixedScaleRed->setEnabled(chkFixedScale->isChecked());
  // Tests the drive button, not the fixed one: with neither checked the size box stays enabled.
  CmbClusterFix->setEnabled(!RdoClusterDisk->isChecked());
}

void TFormOption::chkFixedScaleClick() { UpdateControlStates(); }
void TFormOption::RdoClusterDiskClick() { UpdateControlStates(); }
void TFormOption::RdoClusterFixClick() { UpdateControlStates(); }

void TFormOption::OKBtnClick() {
  // Override cursors stack, so a return before restoreOverrideCursor below would leave the wait
  // cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Writes and flags only a value that differs, so an OK without changes does not trouble the
  // tree: 10 to 20 sets OptionsChanged to 1, 10 to 10 leaves it.
  const auto store = [this](auto& field, auto value) {
    if (field != value) {
      field = value;
      OptionsChanged = 1;
    }
  };
  store(Options.FileAbove, chkFileAbove->isChecked());
  store(Options.FileAboveSize, NumberEditValue(edtFileAboveSize, Options.FileAboveSize));
  store(Options.GraphPerRed, chkGraphPerRed->isChecked());
  store(Options.GraphPerRedPer, NumberEditValue(edtGraphPerRedPer, Options.GraphPerRedPer));
  store(Options.GraphSizeRed, chkGraphSizeRed->isChecked());
  store(Options.GraphSizeRedSize, NumberEditValue(edtGraphSizeRedSize, Options.GraphSizeRedSize));
  store(Options.FixedScale, chkFixedScale->isChecked());
  store(Options.FixedScaleSize, NumberEditValue(edtFixedScaleSize, Options.FixedScaleSize));
  store(Options.FixedScaleRed, chkFixedScaleRed->isChecked());
  // None checked (the records held a value outside the choices) stores 0.
  const TimeKind fileTime = RdoTimeCreate->isChecked()   ? TimeKind::Created
                            : RdoTimeAccess->isChecked() ? TimeKind::Accessed
                            : RdoTimeUpdate->isChecked() ? TimeKind::Modified
                                                         : TimeKind{0};
  store(Options.FileTime, fileTime);
  bool omitStartChanged = false;
  // Does not go through store: a change of this option alone leaves OptionsChanged at 0, so
  // optionsChanged is not called for it.
  if (Options.OmitStart != chkOmitStart->isChecked()) {
    Options.OmitStart = chkOmitStart->isChecked();
    omitStartChanged = true;
  }
  const ClusterKind cluster = RdoClusterDisk->isChecked()  ? ClusterKind::Drive
                              : RdoClusterFix->isChecked() ? ClusterKind::Fixed
                                                           : ClusterKind{0};
  store(Options.Cluster, cluster);
  // Stored even while the box is disabled: "4096" gives 4096, and text that gives no integer gives
  // 512.
  store(Options.ClusterSize,
        ParseIntegerText(CmbClusterFix->currentText().toStdString()).value_or(kUnparsedClusterSize));

  const bool shown = host_.readShown();
  // Comes after the last store, so the host works with the complete new set.
  if (shown && OptionsChanged == 1) host_.optionsChanged();
  QApplication::restoreOverrideCursor();

  // Off the screen before the read starts, so that the read's progress
  // dialog, a sibling of this one, takes input; the read still runs inside
  // this handler.
  // The dialog may be gone once it is done; the handler keeps what it needs.
  const std::function<void()> startButtonClick = host_.startButtonClick;
  done(QDialog::Accepted);
  // Uses only locals and the shared Options, since the dialog's members may no longer exist.
  // Switching the option off sets omitStartChanged too, but then fails the OmitStart test, so only
  // switching it on starts a read.
  if (!shown && Options.OmitStart && omitStartChanged) startButtonClick();
}

// Nothing has to be undone, because only OKBtnClick writes to Options.
void TFormOption::CancelBtnClick() { reject(); }

void TFormOption::btnHelpClick() { ShowHelpTopic(QStringLiteral("optionadv")); }
