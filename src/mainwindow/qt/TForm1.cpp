// Start-up, the drive controls and the control of a read.
#include "mainwindow/qt/TForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "fileops/entry_location.h"
#include "mainwindow/qt/TDlgMsg.h"
#include "mainwindow/qt/app_setup.h"
#include "mainwindow/qt/help.h"
#include "model/node.h"
#include "platform/drives.h"
#include "scan/drive_info.h"
#include "scan/qt/progress.h"
#include "scan/reader.h"
#include "settings/options.h"

TForm1* Form1 = nullptr;

namespace {

constexpr int kDesignClientWidth = 715;
constexpr int kDesignClientHeight = 510;
const QColor kPromptRed(255, 0, 0);
const QColor kPromptBlue(0, 0, 255);

QFrame* NewBevel(QWidget* parent, const QRect& geometry) {
  auto* bevel = new QFrame(parent);
  bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  bevel->setGeometry(geometry);
  return bevel;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  Form1 = this;
  setWindowTitle("Moltaru");
  setFont(FormFont(15));
  SetHelpContext(this, kHelpContextMain);

  client = new QWidget(this);
  setCentralWidget(client);
  client->installEventFilter(this);

  Bevel1 = new QFrame(client);
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  Bevel1->resize(kDesignClientWidth, 2);
  AlignTop(Bevel1, 0);
  CreateDriveControls();
  CreateTreeView();
  CreateSizeListControls();
  CreateChartControls();
  CreateDriveUsageControls();
  // The popup menu is shared with the chart's paint box.
  CreateCommandControls();
  // The prompt lies over the ruler's strip, which is blank while it shows.
  lblMsg->raise();

  const int menuHeight = menuWidget() != nullptr ? menuWidget()->sizeHint().height() : 0;
  resize(kDesignClientWidth, kDesignClientHeight + menuHeight);
  FormCreate();
}

TForm1::~TForm1() {
  FormDestroy();
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::CreateDriveControls() {
  pnlTop = new QFrame(client);
  pnlTop->resize(kDesignClientWidth, 54);
  AlignTop(pnlTop, 2);

  BvlTop1 = NewBevel(pnlTop, QRect(0, 0, 205, 29));
  BvlTop2 = NewBevel(pnlTop, QRect(208, 0, 505, 29));

  DriveComboBox1 = new DriveComboBox(pnlTop);
  DriveComboBox1->setGeometry(8, 4, 141, 21);
  DriveComboBox1->setToolTip(QStringLiteral("ﾄﾞﾗｲﾌﾞを選択してｽﾀｰﾄ"));
  FillDriveList();
  connect(DriveComboBox1, &QComboBox::currentIndexChanged, this, [this] { DriveComboBox1Change(); });
  // Drives mounted or unmounted since the start show up when the list opens.
  connect(DriveComboBox1, &DriveComboBox::aboutToPopup, this, [this] { FillDriveList(); });

  BtnStart = new QPushButton(QStringLiteral("ｽﾀｰﾄ"), pnlTop);
  BtnStart->setGeometry(152, 4, 49, 21);
  BtnStart->setToolTip(QStringLiteral("ドライブ情報読み込み開始"));
  connect(BtnStart, &QPushButton::clicked, this, [this] { BtnStartClick(); });

  lblMsg = new QLabel(pnlTop);
  lblMsg->move(12, 32);
  lblMsg->setFont(FormFont(15));
  QPalette palette = lblMsg->palette();
  palette.setColor(QPalette::WindowText, kPromptRed);
  lblMsg->setPalette(palette);

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

int TForm1::ClientWidth() const { return client->width(); }
int TForm1::ClientHeight() const { return client->height(); }

void TForm1::AlignTop(QWidget* control, int band) {
  alignedTop_.push_back({control, band});
  std::stable_sort(alignedTop_.begin(), alignedTop_.end(),
                   [](const AlignedControl& a, const AlignedControl& b) { return a.band < b.band; });
  WatchAlignment(control);
}

void TForm1::AlignBottom(QWidget* control) {
  alignedBottom_.push_back(control);
  WatchAlignment(control);
}

void TForm1::AlignLeft(QWidget* control) {
  alignedLeft_.push_back(control);
  WatchAlignment(control);
}

void TForm1::WatchAlignment(QWidget* control) {
  control->installEventFilter(this);
  AlignControls();
}

void TForm1::AlignControls() {
  const int width = ClientWidth();
  int top = 0;
  for (const AlignedControl& a : alignedTop_) {
    if (!a.control->isVisibleTo(client)) continue;
    a.control->setGeometry(0, top, width, a.control->height());
    top += a.control->height();
  }
  int bottom = ClientHeight();
  for (QWidget* w : alignedBottom_) {
    if (!w->isVisibleTo(client)) continue;
    bottom -= w->height();
    w->setGeometry(0, bottom, width, w->height());
  }
  for (QWidget* w : alignedLeft_) {
    if (w->isVisibleTo(client)) w->setGeometry(0, top, w->width(), std::max(0, bottom - top));
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client && event->type() == QEvent::Resize) {
    AlignControls();
    FormResize();
  } else if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
    if (watched != client && watched->parent() == client) AlignControls();
  }
  return TreeViewEventFilter(watched, event) || QMainWindow::eventFilter(watched, event);
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Closing during a read ends the read as its Cancel button does, so that
  // the program does not go on reading with no window left.
  if (ReadInProgress) CancelRequested = true;
  QMainWindow::closeEvent(event);
  // The help window is a top-level window of its own: left open, it would
  // keep the program running with no main window and the settings unsaved.
  if (event->isAccepted()) CloseHelp();
}

void TForm1::FillDriveList() {
  std::vector<DriveComboBox::Entry> entries;
  for (const DriveEntry& d : ListDrives()) {
    entries.push_back({d.id, QString::fromUtf8(d.text.data(), qsizetype(d.text.size()))});
  }
  DriveComboBox1->SetDrives(entries);
}

std::string TForm1::SelectedDrive() const { return DriveComboBox1->Letter(); }

void TForm1::SelectDrive(const std::string& letter) { DriveComboBox1->SelectLetter(letter); }

void TForm1::SetPromptText(const QString& text) {
  lblMsg->setText(text);
  lblMsg->adjustSize();
}

void TForm1::FormCreate() {
  SplitterDragging = false;
  ResetModel();
  LoadSettings();
  PlaceSplitterButton();
  if (QueryDrive(SelectedDrive())) ShowDriveUsage();
  SetToolbarVisible(Options.ToolBar);
  ArrangeControls();
  CurrentNode = nullptr;
  SetPromptText(QStringLiteral("ドライブを選択し、スタートボタンを押してください"));
  Timer1->start();
  if (!FindQuickViewer()) HideQuickViewCommands();
  GetOSVersion();
  if (IsNT3) HideExploreCommands();
  ArrangeToolButtons();
  UpdateCommandStates();
}

void TForm1::FormDestroy() {
  SaveSettings();
  CloseHelp();
}

void TForm1::FormActivate() {
  if (Options.OmitStart && FirstActivation) ReadSelectedDrive();
  if (FirstActivation) LastClientWidth = ClientWidth();
  FirstActivation = false;
}

void TForm1::BtnStartClick() { ReadSelectedDrive(); }

void TForm1::ReadSelectedDrive() {
  // The reader lets messages run; a second read must not start inside it.
  if (ReadInProgress) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetPromptText(QString());
  Timer1->stop();
  ReadInProgress = true;
  ShowProgress(this);
  BtnStart->setEnabled(false);
  DriveComboBox1->setEnabled(false);
  ClearTree();
  HideSizeList();
  SetChartVisible(false);
  ClearModel();
  RememberReadRoot(SelectedDrive());
  switch (ReadDrive(SelectedDrive(), ReadProgressForUi())) {
    case ReadOk: ShowDirectory(nullptr); break;
    case ReadDriveError: ShowInfMsg(QStringLiteral("ドライブアクセスできません")); break;
    case ReadNoMemory: ShowInfMsg(QStringLiteral("メモリーアロケーションエラー（メモリ不足）")); break;
    case ReadCancelled: break;
  }
  CloseProgress();
  ReadInProgress = false;
  BtnStart->setEnabled(true);
  DriveComboBox1->setEnabled(true);
  QApplication::restoreOverrideCursor();
}

void TForm1::DriveComboBox1Change() {
  if (SelectedDrive() != DriveInfo.Letter) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ClearTree();
    HideSizeList();
    SetChartVisible(false);
    ClearStatusBar();
    ClearModel();
    HideDriveUsage();
    RepaintScaleRuler();
    if (QueryDrive(SelectedDrive())) ShowDriveUsage();
    SetPromptText(QStringLiteral("スタートボタンを押してください"));
    Timer1->start();
    QApplication::restoreOverrideCursor();
  }
  if (Options.OmitStart && !FirstActivation) ReadSelectedDrive();
}

void TForm1::Timer1Timer() {
  QPalette palette = lblMsg->palette();
  const QColor colour = palette.color(QPalette::WindowText);
  if (colour == kPromptRed) {
    palette.setColor(QPalette::WindowText, kPromptBlue);
  } else if (colour == kPromptBlue) {
    palette.setColor(QPalette::WindowText, kPromptRed);
  } else {
    return;
  }
  lblMsg->setPalette(palette);
}
