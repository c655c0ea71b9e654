/*
 * Builds a fixed-size dialog that shows the global DriveInfo as text and as a pie. The constructor
 * creates the controls at base positions, recording in placed_ those that may move, widen or be
 * measured, then calls ShowFigures. That fills in the texts, measures the number columns against
 * their base widths and has Arrange shift and widen the recorded controls, and finally feeds the
 * pie. Each paint of the dialog runs ShowFigures again, so the steps it calls return early when
 * nothing has changed.
 */
#include "scan/qt/TDlgDrvInfo.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "model/display_text.h"
#include "model/saturating.h"
#include "model/text_format.h"
#include "scan/drive_info.h"
#include "ui/qt/app_setup.h"
#include "ui/qt/dark_palette.h"

namespace {

constexpr int kResultOk = 1;
const QColor kLime(0, 255, 0);
const QColor kBlue(0, 0, 255);

QString Grouped(int64_t value, int width) {
  return QString::fromStdString(GroupedNumber(value, width, SystemLocale()));
}

// Lowered in the stacking order, so the frame stays behind the labels that share its area.
QFrame* NewBevel(QWidget* parent) {
  auto* bevel = new QFrame(parent);
  bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  bevel->lower();
  return bevel;
}

// The dialog's size with no extra width; the base positions in the constructor are laid out for
// it.
constexpr int kBaseWidth = 515, kBaseHeight = 241;

}  // namespace

TPieGauge::TPieGauge(QWidget* parent) : QWidget(parent) {}

// Values outside 0 to 100 are clamped, so the pie never passes a full turn. The early return
// matters because the dialog calls this from its own paint: an unchanged value must not ask for
// another repaint.
void TPieGauge::setProgress(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (percent == percent_) return;
  percent_ = percent;
  update();
}

// The negative span runs clockwise from the start at 90 degrees. At 25 percent it is -25 * 360 *
// 16 / 100 = -1440 sixteenths, a quarter turn.
void TPieGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(Qt::NoPen);
  // A chart of its own: its white disc, lime share and black figure stand
  // out under any palette.
  painter.setBrush(Qt::white);
  painter.drawEllipse(area);
  painter.setBrush(kLime);
  // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock.
  painter.drawPie(area, 90 * 16, -percent_ * 360 * 16 / 100);
  painter.setPen(Qt::black);
  painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1%").arg(percent_));
}

// A code outside the five listed gives the text for unknown.
QString DriveTypeText(uint32_t driveType) {
  switch (driveType) {
    case kDriveRemovable: return QStringLiteral("リムーバブル");
    case kDriveFixed: return QStringLiteral("固定ディスク");
    case kDriveRemote: return QStringLiteral("リモートディスク");
    case kDriveCdRom: return QStringLiteral("ＣＤ－ＲＯＭ");
    case kDriveRamDisk: return QStringLiteral("ＲＡＭディスク");
    default: return QStringLiteral("不明");
  }
}

TDlgDrvInfo::TDlgDrvInfo(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("ﾄﾞﾗｲﾌﾞ情報"));
  // The dialog is deleted on closing, so it has to be created with new, and pointers to it or its
  // controls must not be used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  setFont(FormFont(15));

  Place(NewBevel(this), {0, 56, 237, 69}, kStay, kByBytes);
  // The right frame starts where the left one ends, so it moves by the byte extra and widens by
  // the cluster extra. With extras of 12 and 5 it goes from x 240, width 265 to x 252, width 270.
  Place(NewBevel(this), {240, 56, 265, 69}, kByBytes, kByClusters);

  AddLabel(QStringLiteral("ドライブ"), 8, 16);
  lblDrive = AddValue(76, 12, 100, 17);
  lblDrive->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  AddLabel(QStringLiteral("ドライブ種別"), 180, 16, kByBytes);
  lblDriveType = AddValue(284, 16, 220, 15, kByBytes);
  lblDriveType->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lblCompressed = AddValue(284, 36, 220, 15, kByBytes);
  lblCompressed->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  AddLabel(QStringLiteral("使用"), 8, 62);
  lblUsedBytes = AddValue(56, 62, 120, 15, kStay, kByBytes);
  AddLabel(QStringLiteral("ﾊﾞｲﾄ"), 184, 62, kByBytes);
  AddLabel(QStringLiteral("空き"), 9, 83);
  lblFreeBytes = AddValue(56, 82, 120, 15, kStay, kByBytes);
  AddLabel(QStringLiteral("ﾊﾞｲﾄ"), 184, 82, kByBytes);
  AddLabel(QStringLiteral("全体"), 8, 104);
  lblTotalBytes = AddValue(56, 104, 120, 15, kStay, kByBytes);
  AddLabel(QStringLiteral("ﾊﾞｲﾄ"), 184, 104, kByBytes);

  AddLabel(QStringLiteral("ｸﾗｽﾀｰｻｲｽﾞ"), 248, 72, kByBytes);
  lblCluBytes = AddValue(372, 72, 72, 15, kByBytes, kByClusters);
  // The unit stands to the right of a value that both moves and widens, so it has to move by the
  // two extras together.
  AddLabel(QStringLiteral("ﾊﾞｲﾄ"), 452, 72, kByBoth);
  AddLabel(QStringLiteral("ｸﾗｽﾀｰ数"), 248, 96, kByBytes);
  lblTotalClu = AddValue(340, 96, 104, 15, kByBytes, kByClusters);
  AddLabel(QStringLiteral("個"), 452, 96, kByBoth);

  AddLabel(QStringLiteral("使用率"), 76, 136);
  // Not recorded in placed_, so the pie keeps its place and size when the dialog widens.
  Gauge1 = new TPieGauge(this);
  Gauge1->setGeometry(92, 148, 289, 81);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  // Moving by both extras keeps the button 17 pixels from the right edge, as in the base layout
  // (515 - 423 - 75).
  Place(OKBtn, {423, 208, 75, 25}, kByBoth);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(kResultOk); });

  // Has to come last: it writes to the labels and the pie, looks up entries in placed_, and
  // through Arrange gives the dialog its first size.
  ShowFigures();
}

// Keeps the base rectangle beside the widget, so that Arrange can work from it each time and
// extras never add up over repeated calls.
QWidget* TDlgDrvInfo::Place(QWidget* widget, QRect base, Growth move, Growth widen) {
  widget->setGeometry(base);
  placed_.push_back({widget, base, move, widen});
  return widget;
}

// The label takes its natural size from its text. Only one that moves is recorded, since Arrange
// has nothing to do for the others.
QLabel* TDlgDrvInfo::AddLabel(const QString& text, int left, int top, Growth move) {
  auto* label = new QLabel(text, this);
  label->move(left, top);
  label->adjustSize();
  if (move != kStay) Place(label, label->geometry(), move);
  return label;
}

// Right-aligned by default for the number columns; the constructor turns the drive, type and
// compression texts to the left.
QLabel* TDlgDrvInfo::AddValue(int left, int top, int width, int pixelSize, Growth move, Growth widen) {
  auto* label = new QLabel(this);
  QFont font(QStringLiteral("ＭＳ ゴシック"));
  font.setPixelSize(pixelSize);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, StandingOut(palette, kBlue, palette.color(QPalette::Window)));
  label->setPalette(palette);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Recorded even when it stays put, because ExtraFor looks value labels up in placed_.
  Place(label, {left, top, width, pixelSize + 4}, move, widen);
  return label;
}

// Each label given must have been recorded by Place, as the entry found is used directly. Starting
// at 0 means that narrow figures never shrink a column.
int TDlgDrvInfo::ExtraFor(std::initializer_list<const QLabel*> labels) const {
  int extra = 0;
  for (const QLabel* label : labels) {
    const auto it =
        std::find_if(placed_.begin(), placed_.end(), [label](const Placed& p) { return p.widget == label; });
    // Measured against the base width, not the present one, so earlier widening doesn't affect the
    // result. A text 131 pixels wide in a base of 120 needs 132, an extra of 12.
    const int needed = QFontMetrics(label->font()).horizontalAdvance(label->text()) + 1;
    extra = std::max(extra, needed - it->base.width());
  }
  return extra;
}

// The stored extras start at -1, which ExtraFor never returns, so the first call always lays out
// and sizes the dialog. Later paints with the same extras stop here.
void TDlgDrvInfo::Arrange(int bytesExtra, int clustersExtra) {
  if (bytesExtra == bytesExtra_ && clustersExtra == clustersExtra_) return;
  bytesExtra_ = bytesExtra;
  clustersExtra_ = clustersExtra;
  // The growth values are bit flags, so kByBoth adds the two extras: with 12 and 5 it gives 17.
  auto by = [&](Growth g) {
    return ((g & kByBytes) != 0 ? bytesExtra : 0) + ((g & kByClusters) != 0 ? clustersExtra : 0);
  };
  for (const Placed& p : placed_)
    p.widget->setGeometry(p.base.x() + by(p.move), p.base.y(), p.base.width() + by(p.widen), p.base.height());
  setFixedSize(kBaseWidth + bytesExtra + clustersExtra, kBaseHeight);
}

void TDlgDrvInfo::ShowFigures() {
  // The first factor is made 64 bits wide before multiplying, so the product is worked out in 64
  // bits.
  const uint64_t clusterBytes = uint64_t{DriveInfo.SectorsPerCluster} * DriveInfo.BytesPerSector;
  const uint64_t total = DriveInfo.TotalClusters;
  const uint64_t free = DriveInfo.FreeClusters;
  const uint64_t used = DriveInfo.UsedClusters;
  // A mount point can be longer than the room before the type's caption.
  // A folder is described by the file system that holds it.
  const QString drive = QString::fromStdString(OneLineText(DriveInfo.MountPoint));
  // This label never widens, so a long path is shortened in the middle to fit, and the tooltip
  // carries the longer text.
  lblDrive->setText(QFontMetrics(lblDrive->font()).elidedText(drive, Qt::ElideMiddle, lblDrive->width()));
  lblDrive->setToolTip(QString::fromStdString(PlainToolTip(DriveInfo.MountPoint)));
  lblDriveType->setText(DriveTypeText(DriveInfo.DriveType));
  lblCompressed->setText(DriveInfo.Compressed ? QStringLiteral("圧縮ディスク") : QString());
  lblCluBytes->setText(Grouped(SaturatingBytes(clusterBytes, 1), 8));
  lblTotalClu->setText(Grouped(SaturatingBytes(total, 1), 13));
  lblUsedBytes->setText(Grouped(SaturatingBytes(used, clusterBytes), 15));
  lblFreeBytes->setText(Grouped(SaturatingBytes(free, clusterBytes), 15));
  lblTotalBytes->setText(Grouped(SaturatingBytes(total, clusterBytes), 15));
  // The base widths are the least; a figure that needs more widens its frame.
  Arrange(ExtraFor({lblUsedBytes, lblFreeBytes, lblTotalBytes}), ExtraFor({lblCluBytes, lblTotalClu}));
  Gauge1->setProgress(UsedPercent());
}

// The figures are refreshed before the base class paints.
void TDlgDrvInfo::paintEvent(QPaintEvent* event) {
  ShowFigures();
  QDialog::paintEvent(event);
}
