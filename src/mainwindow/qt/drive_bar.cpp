/*
 * Runs the panel where a drive or folder is picked, a read is requested, and either the drive's
 * usage or an imported read's origin is shown. Picking another drive emits driveLeft, queries it
 * and starts a blinking prompt; the read itself is only asked for, through startRequested.
 * Document signals steer the rest: busyChanged locks the selection, contentsChanged repeats the
 * query, and aboutToReset and reset switch between the usage controls and the origin label.
 * DriveUsageChanged is one callback for the whole program, so it leads to the bar created last.
 */
#include "mainwindow/qt/drive_bar.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "document/qt/document_events.h"
#include "export/import_group.h"
#include "mainwindow/qt/drive_combo_box.h"
#include "mainwindow/read_origin_text.h"
#include "model/display_text.h"
#include "model/text_format.h"
#include "platform/drives.h"
#include "scan/drive_info.h"
#include "scan/qt/TDlgDrvInfo.h"
#include "settings/options.h"
#include "ui/qt/app_setup.h"
#include "ui/qt/dark_palette.h"

namespace {

constexpr int kDesignClientWidth = 715;
const QColor kPromptRed(255, 0, 0);
const QColor kPromptBlue(0, 0, 255);

// The prompt's colour as shown on the drive bar: itself under a light
// palette, lightened to stand out under a dark one.
QColor PromptColour(const QWidget* bar, const QColor& meaning) {
  const QPalette& palette = bar->palette();
  return StandingOut(palette, meaning, palette.color(QPalette::Window));
}

// The usage display that QueryDrive reports to: the drive bar alive last.
DriveBar* usageDisplay = nullptr;

QFrame* NewBevel(QWidget* parent, const QRect& geometry) {
  auto* bevel = new QFrame(parent);
  bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  bevel->setGeometry(geometry);
  return bevel;
}

}  // namespace

// Members are initialised in the order the class declares them, not in the order of this list, so
// pnlTop_ must be declared before the controls that take it as parent.
DriveBar::DriveBar(QWidget* client, DocumentEvents& document)
    : QObject(client->window()),
      document_(document),
      pnlTop_(new QFrame(client)),
      BvlTop1_(NewBevel(pnlTop_, QRect(0, 0, 205, 29))),
      BvlTop2_(NewBevel(pnlTop_, QRect(208, 0, 505, 29))),
      DriveComboBox1_(new DriveComboBox(pnlTop_)),
      BtnStart_(new QPushButton(QStringLiteral("ｽﾀｰﾄ"), pnlTop_)),
      lblMsg_(new QLabel(pnlTop_)),
      Timer1_(new QTimer(this)) {
  pnlTop_->resize(kDesignClientWidth, 54);

  DriveComboBox1_->setGeometry(8, 4, 141, 21);
  DriveComboBox1_->setToolTip(QStringLiteral("ﾄﾞﾗｲﾌﾞを選択してｽﾀｰﾄ"));
  // Filled before currentIndexChanged is connected: DriveComboBox1Change uses the usage controls,
  // which CreateDriveUsageControls makes only further down.
  FillDriveList();
  connect(DriveComboBox1_, &QComboBox::currentIndexChanged, this, [this] { DriveComboBox1Change(); });
  // Drives mounted or unmounted since the start show up when the list opens.
  connect(DriveComboBox1_, &DriveComboBox::aboutToPopup, this, [this] { FillDriveList(); });

  BtnStart_->setGeometry(152, 4, 49, 21);
  BtnStart_->setToolTip(QStringLiteral("ドライブ情報読み込み開始"));
  connect(BtnStart_, &QPushButton::clicked, this, [this] { BtnStartClick(); });

  lblMsg_->move(12, 32);
  lblMsg_->setFont(FormFont(15));
  ShowPromptColour(false);
  pnlTop_->installEventFilter(this);

  Timer1_->setInterval(1000);
  connect(Timer1_, &QTimer::timeout, this, [this] { Timer1Timer(); });
  CreateDriveUsageControls();

  // A read holds the selection where it is until it ends.
  connect(&document_, &DocumentEvents::busyChanged, this, [this](bool running) {
    if (running) {
      // The prompt is cleared when a read begins and not restored when it ends; the next change of
      // drive sets it again.
      SetPromptText(QString());
      Timer1_->stop();
    }
    BtnStart_->setEnabled(!running);
    DriveComboBox1_->setEnabled(!running);
  });
  // Entries taken out of the drive free its space.
  connect(&document_, &DocumentEvents::contentsChanged, this, [this] { QueryDrive(SelectedDrive()); });
  // An imported read has no drive here to describe; an emptied tree keeps
  // what is shown until the next read says where it came from.
  connect(&document_, &DocumentEvents::aboutToReset, this, [this] {
    if (document_.Doc().Loading() != ReadOrigin::Import) FollowImported(false);
  });
  connect(&document_, &DocumentEvents::reset, this, [this] {
    // While a load is still under way the origin isn't taken over; only a reset with Loading() at
    // None reads Imported().
    if (document_.Doc().Loading() != ReadOrigin::None) return;
    FollowImported(document_.Doc().Imported());
    // Called even when FollowImported found no change, because one import can follow another and
    // the label then needs the new source.
    ShowOrigin(document_.Doc().Imported());
  });
}

void DriveBar::ShowOrigin(bool imported) {
  if (!imported) {
    lblOrigin_->hide();
    return;
  }
  const Document& doc = document_.Doc();
  QString text, tip;
  if (const std::vector<GroupRead>& reads = doc.GroupReads(); !reads.empty()) {
    // A group: how many files, and each one's origin on a line of its tip.
    text = QString::fromStdString(GroupRootName(reads.size()));
    for (const GroupRead& read : reads) {
      // The break goes before every entry but the first, so two files give two lines and no empty
      // one at the end.
      if (!tip.isEmpty()) tip += QLatin1Char('\n');
      tip += QFile::decodeName(QByteArray::fromStdString(read.file)) + QStringLiteral("  ") +
             QFile::decodeName(QByteArray::fromStdString(ReadOriginText(read.rootPath, read.timestamp)));
    }
  } else {
    text = doc.Source() == "-" ? QStringLiteral("(標準入力)")
                               : QFile::decodeName(QByteArray::fromStdString(doc.Source()));
    const std::string time = ReadTimeText(doc.SourceTime());
    if (!time.empty()) text += QStringLiteral("  ") + QString::fromStdString(time);
    tip = text;
  }
  // From the usage label's place to the end of the information button's.
  const int left = lblUsage_->x(), right = btnDriveInfo_->geometry().right();
  // With the button where it is created, right is 618 + 81 - 1 = 698 and left is 215, giving a
  // width of 483. The lower bound of 0 guards against a negative width.
  lblOrigin_->setGeometry(left, 4, std::max(0, right - left), 21);
  lblOrigin_->setToolTip(tip);
  // The width must be set before this, as the text is cut to it. Cutting in the middle keeps the
  // start of the path and the time at the end; the tip holds the text in full.
  lblOrigin_->setText(lblOrigin_->fontMetrics().elidedText(text, Qt::ElideMiddle, lblOrigin_->width()));
  lblOrigin_->show();
}

void DriveBar::FollowImported(bool imported) {
  // Acts only on a change of mode, so repeated resets of the same kind neither hide the usage
  // again nor query the drive again.
  if (imported == showsImport_) return;
  showsImport_ = imported;
  if (imported) {
    HideDriveUsage();
  } else {
    QuerySelectedDrive();
  }
}

DriveBar::~DriveBar() {
  // A bar created later may have taken the pointer over, and its registration must survive this
  // one's end.
  if (usageDisplay == this) usageDisplay = nullptr;
}

void DriveBar::CreateDriveUsageControls() {
  lblUsage_ = new QLabel(QStringLiteral("ﾃﾞｨｽｸ使用率"), pnlTop_);
  lblUsage_->move(215, 7);
  lblUsage_->adjustSize();

  btnDriveInfo_ = new QPushButton(QStringLiteral("ﾃﾞｨｽｸ情報"), pnlTop_);
  btnDriveInfo_->setToolTip(QStringLiteral("ﾄﾞﾗｲﾌﾞ情報表示"));
  btnDriveInfo_->setGeometry(pnlTop_->width() - 81 - 16, 4, 81, 21);
  connect(btnDriveInfo_, &QPushButton::clicked, this, [this] { btnDriveInfoClick(); });

  gagDrive_ = new QProgressBar(pnlTop_);
  gagDrive_->setToolTip(QStringLiteral("ﾃﾞｨｽｸ使用率"));
  gagDrive_->setRange(0, 100);
  gagDrive_->setFormat(QStringLiteral("%p%"));
  gagDrive_->setTextVisible(true);
  // The gauge takes what the label, whose width depends on the font, leaves free. For a label 60
  // wide it starts at 215 + 60 + 15 = 290 and is 618 - 290 - 15 = 313 wide.
  const int gaugeLeft = lblUsage_->x() + lblUsage_->width() + 15;
  gagDrive_->setGeometry(gaugeLeft, 4, std::max(0, btnDriveInfo_->x() - gaugeLeft - 15), 21);

  lblOrigin_ = new QLabel(pnlTop_);
  lblOrigin_->setObjectName(QStringLiteral("lblOrigin"));
  lblOrigin_->hide();

  HideDriveUsage();
  usageDisplay = this;
  // Captures nothing and goes through usageDisplay, so the callback may outlive the bar: once the
  // destructor has cleared the pointer, a call does nothing.
  DriveUsageChanged = [] {
    if (usageDisplay != nullptr) usageDisplay->ShowDriveUsage();
  };
}

void DriveBar::FillDriveList() {
  std::vector<DriveComboBox::Entry> entries;
  for (const DriveEntry& d : ListDrives()) {
    const std::string shown = OneLineText(d.text);
    entries.push_back({d.id, QString::fromUtf8(shown.data(), qsizetype(shown.size()))});
  }
  DriveComboBox1_->SetDrives(entries);
}

std::string DriveBar::SelectedDrive() const { return DriveComboBox1_->Letter(); }

void DriveBar::SelectDrive(const std::string& letter) {
  // A listed drive wins; whatever the list doesn't hold is entered as a folder, with its text
  // flattened to one line.
  if (DriveComboBox1_->SelectLetter(letter)) return;
  const std::string text = OneLineText(FolderSelectorText(letter));
  DriveComboBox1_->SelectFolder(letter, QString::fromUtf8(text.data(), qsizetype(text.size())));
}

bool DriveBar::SelectedIsFolder() const { return DriveComboBox1_->FolderSelected(); }

void DriveBar::SetPromptText(const QString& text) {
  lblMsg_->setText(text);
  lblMsg_->adjustSize();
}

void DriveBar::Prompt(const QString& text) {
  SetPromptText(text);
  // Starting a running timer begins its interval anew, so a new prompt keeps its present colour
  // for a full second.
  Timer1_->start();
}

void DriveBar::QuerySelectedDrive() {
  // A failed query shows nothing but hides nothing either, so callers hide the old drive's usage
  // beforehand.
  if (QueryDrive(SelectedDrive())) ShowDriveUsage();
}

void DriveBar::FormActivate() {
  // FirstActivation_ is cleared only after the signal, so a selection changed by a directly
  // connected slot doesn't request a second read through DriveComboBox1Change.
  if (Options.OmitStart && FirstActivation_ && !readAtStartForgone_) emit startRequested();
  FirstActivation_ = false;
}

void DriveBar::BtnStartClick() { emit startRequested(); }

void DriveBar::DriveComboBox1Change() {
  // Compared with the drive last described, not the previous index, so choosing that drive again
  // skips the query and the prompt.
  if (SelectedDrive() != DriveInfo.Letter) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    emit driveLeft();
    HideDriveUsage();
    QuerySelectedDrive();
    Prompt(QStringLiteral("スタートボタンを押してください"));
    QApplication::restoreOverrideCursor();
  }
  // Outside the test above: with OmitStart, choosing the same drive also requests a read. Before
  // the first activation this is left to FormActivate.
  if (Options.OmitStart && !FirstActivation_) emit startRequested();
}

void DriveBar::Timer1Timer() {
  // Any colour but the prompt's own two stays.
  if (lblMsg_->palette().color(QPalette::WindowText) != PromptShade(promptBlue_)) return;
  ShowPromptColour(!promptBlue_);
}

QColor DriveBar::PromptShade(bool blue) const {
  return PromptColour(pnlTop_, blue ? kPromptBlue : kPromptRed);
}

void DriveBar::ShowPromptColour(bool blue) {
  // Stored together with the colour, since Timer1Timer compares the label's actual colour with the
  // shade for this flag and stops alternating if they differ.
  promptBlue_ = blue;
  QPalette palette = lblMsg_->palette();
  palette.setColor(QPalette::WindowText, PromptShade(blue));
  lblMsg_->setPalette(palette);
}

bool DriveBar::eventFilter(QObject* watched, QEvent* event) {
  // The label keeps the colour it was given; the same one, shaded for the
  // new palette, keeps the blinking going.
  if (watched == pnlTop_ && event->type() == QEvent::PaletteChange) ShowPromptColour(promptBlue_);
  return QObject::eventFilter(watched, event);
}

void DriveBar::ShowDriveUsage() {
  gagDrive_->setValue(UsedPercent());
  lblUsage_->show();
  gagDrive_->show();
  btnDriveInfo_->show();
}

void DriveBar::HideDriveUsage() {
  lblUsage_->hide();
  gagDrive_->hide();
  btnDriveInfo_->hide();
}

void DriveBar::btnDriveInfoClick() { ShowDriveInfoDialog(); }

void DriveBar::ShowDriveInfoDialog() {
  auto* dialog = new TDlgDrvInfo(pnlTop_->window());
  const QRect screenArea = pnlTop_->screen()->geometry();
  // The screen's own origin is added so that the dialog lands on the right monitor: for one
  // starting at x 1920, 1920 wide, a dialog 400 wide goes to 1920 + 960 - 200 = 2680.
  dialog->move(screenArea.x() + screenArea.width() / 2 - dialog->width() / 2,
               screenArea.y() + screenArea.height() / 2 - dialog->height() / 2);
  dialog->exec();
}
