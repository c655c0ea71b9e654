#include "mainwindow/qt/TForm1.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "chart/qt/chart_pane.h"
#include "discover/qt/discover_controller.h"
#include "document/document.h"
#include "document/qt/document_events.h"
#include "export/qt/json_export_controller.h"
#include "export/qt/save_text_controller.h"
#include "fileops/qt/delete_controller.h"
#include "fileops/qt/shell_controller.h"
#include "fileops/qt/trash_controller.h"
#include "mainwindow/qt/command_set.h"
#include "mainwindow/qt/drive_bar.h"
#include "mainwindow/qt/size_list_pane.h"
#include "mainwindow/qt/status_bar.h"
#include "mainwindow/qt/status_panels.h"
#include "mainwindow/qt/tree_pane.h"
#include "mainwindow/qt/window_layout.h"
#include "mainwindow/window_title.h"
#include "model/display_text.h"
#include "model/node.h"
#include "platform/settings_location.h"
#include "scan/drive_info.h"
#include "scan/qt/read_controller.h"
#include "settings/ini_file.h"
#include "settings/options.h"
#include "settings/qt/exclude_controller.h"
#include "settings/qt/option_controller.h"
#include "settings/start_options.h"
#include "settings/window_fit.h"
#include "treemap/qt/treemap_band.h"
#include "treemap/qt/treemap_pane.h"
#include "treemap/treemap_settings.h"
#include "ui/qt/app_setup.h"
#include "ui/qt/help.h"
#include "ui/qt/window_state.h"

namespace {

constexpr int kDesignClientWidth = 715;
constexpr int kDesignClientHeight = 510;

std::string SettingsPath() { return SettingsFilePath(HelpFileInstalled()); }

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromLatin1(kProgramTitle));
  setFont(FormFont(15));
  SetHelpContext(this, kHelpContextMain);

  client_ = new QWidget(this);
  setCentralWidget(client_);
  document_ = std::make_unique<Document>();
  events_ = std::make_unique<DocumentEvents>(*document_, nullptr);
  state_ = new WindowState(this);

  auto* bevel = new QFrame(client_);
  bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  bevel->resize(kDesignClientWidth, 2);
  // Created in the order of their stacking: the later lies above.
  // The tree pane follows the document before the views that read its lines.
  drives_ = new DriveBar(client_, *events_);
  tree_ = new TreePane(client_, *state_, *events_);
  status_ = new StatusBar(client_, *state_, *events_);
  sizeList_ = new SizeListPane(client_, drives_->pnlTop(), *state_, *tree_, *events_);
  chart_ = new ChartPane(client_, *state_, *tree_, *events_);
  treemap_ = new TreemapBand(client_, *state_, *tree_, *events_);
  read_ = std::make_unique<ReadController>(
      this, *document_, *state_,
      ReadController::DriveChoice{[this] { return drives_->SelectedDrive(); },
                                  [this] { return drives_->SelectedIsFolder(); },
                                  [this](const std::string& path) { drives_->SelectDrive(path); }});
  delete_ = std::make_unique<DeleteController>(this, *document_);
  trash_ = std::make_unique<TrashController>(this, *document_);
  shell_ = std::make_unique<ShellController>(this, *document_);
  saveText_ = std::make_unique<SaveTextController>(this, *state_);
  options_ = std::make_unique<OptionController>(this, *document_, [this] { read_->ReadSelectedDrive(); });
  exclude_ = std::make_unique<ExcludeController>(this);
  jsonExport_ = std::make_unique<JsonExportController>(this, *state_, *document_);
  discover_ = std::make_unique<DiscoverController>(
      DiscoverTargets{this, *state_, *events_, *tree_, *delete_, *trash_, *shell_});
  commands_ = new CommandSet(this, client_, *state_, *events_,
                             {*tree_, *read_, *delete_, *trash_, *shell_, *saveText_, *options_, *exclude_,
                              *jsonExport_, *discover_, *treemap_});
  layout_ = new WindowLayout(this, client_, {*drives_, *tree_, *sizeList_, *chart_, *commands_, *status_});
  layout_->AlignTop(bevel, 0);
  layout_->AlignTop(commands_->pnlToolbar(), 1);
  layout_->AlignTop(drives_->pnlTop(), 2);
  layout_->AlignLeft(tree_->TreeView1());
  layout_->AlignBottom(status_->StatusBar1());
  layout_->AlignBottom(treemap_->Pane());
  layout_->AlignBottom(treemap_->SplitterBar());
  // The prompt lies over the ruler's strip, which is blank while it shows.
  drives_->lblMsg()->raise();

  // What crosses parts: requests that another part or a controller carries out.
  connect(drives_, &DriveBar::startRequested, this, [this] { read_->ReadSelectedDrive(); });
  // A drive that went away takes its tree with it, unless a read still runs.
  connect(drives_, &DriveBar::driveLeft, this, [this] {
    if (!document_->Clear()) return;
    status_->ClearStatusBar();
    sizeList_->RepaintScaleRuler();
  });
  connect(state_, &WindowState::currentNodeChanged, this, [this](const s_flinfo* dir) {
    const std::string path = dir != nullptr ? OneLineText(NodeFullPath(dir, true)) : std::string();
    setWindowTitle(QString::fromStdString(WindowTitleText(path)));
  });
  connect(tree_, &TreePane::topRowChanged, sizeList_, &SizeListPane::SyncGridTopRow);
  connect(tree_, &TreePane::deleteRequested, this, [this](s_flinfo* node) { delete_->DeleteItem(node); });
  connect(tree_, &TreePane::readAgainRequested, this,
          [this](s_flinfo* node) { read_->ReadDirectoryAgain(node); });
  connect(tree_, &TreePane::contextMenuRequested, commands_, &CommandSet::PomTreePopup);
  connect(chart_, &ChartPane::contextMenuRequested, commands_, &CommandSet::PomTreePopup);
  connect(treemap_, &TreemapBand::contextMenuRequested, commands_, &CommandSet::PomTreePopup);
  connect(treemap_, &TreemapBand::shownChanged, commands_, &CommandSet::UpdateOptionChecks);
  connect(treemap_, &TreemapBand::colorByChangeChanged, commands_, &CommandSet::UpdateOptionChecks);
  connect(treemap_, &TreemapBand::placementChanged, layout_, [this] {
    layout_->AlignControls();
    layout_->ArrangeControls();
  });

  const int menuHeight = menuWidget() != nullptr ? menuWidget()->sizeHint().height() : 0;
  resize(kDesignClientWidth, kDesignClientHeight + menuHeight);
  FormCreate();
}

TForm1::~TForm1() { FormDestroy(); }

int TForm1::ClientWidth() const { return client_->width(); }
int TForm1::ClientHeight() const { return client_->height(); }
int TForm1::OuterWidth() const { return frameGeometry().width(); }

void TForm1::FormCreate() {
  ResetModel();
  LoadSettings();
  layout_->PlaceSplitterButton();
  drives_->QuerySelectedDrive();
  commands_->SetToolbarVisible(Options.ToolBar);
  layout_->ArrangeControls();
  drives_->Prompt(QStringLiteral("ドライブを選択し、スタートボタンを押してください"));
  if (!shell_->FindQuickViewer()) commands_->HideQuickViewCommands();
  shell_->GetOSVersion();
  layout_->ArrangeToolButtons();
  commands_->UpdateCommandStates();
}

void TForm1::StartWith(const std::string& path, const std::vector<std::string>& importFiles) {
  if (path.empty() && importFiles.empty()) return;
  // Read once the window is up, in place of a read at start.
  drives_->ForgoReadAtStart();
  QTimer::singleShot(0, this, [this, path, importFiles] {
    if (!path.empty()) {
      read_->ReadFolder(path);
    } else {
      read_->ImportFiles(importFiles);
    }
  });
}

void TForm1::FormDestroy() {
  SaveSettings();
  CloseHelp();
}

void TForm1::FormActivate() {
  const bool first = drives_->FirstActivation();
  drives_->FormActivate();
  if (first) layout_->RememberClientWidth();
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Closing during a read ends the read as its Cancel button does, so that
  // the program does not go on reading with no window left.
  read_->CancelRead();
  QMainWindow::closeEvent(event);
  // The help window is a top-level window of its own: left open, it would
  // keep the program running with no main window and the settings unsaved.
  if (event->isAccepted()) CloseHelp();
}

void TForm1::LoadSettings() {
  const TGeneralSettings general = LoadOptions(SettingsPath());
  drives_->SelectDrive(ValidDrive(general.Drive));

  const QFont font = tree_->SetListFont(ListFontPointSize());
  sizeList_->SetListFont(font);
  status_->SetListFont(font);

  // The placement, pulled onto the screen, is the first normal placement.
  // The window is not shown yet and has no frame, so its size is its outer
  // size. It is set before the window is maximized, because a resize takes
  // a window out of the maximized state.
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const TWindowBounds b = FitToScreen({general.Top, general.Left, general.Width, general.Height},
                                      screen.width(), screen.height());
  move(b.left, b.top);
  resize(b.width, b.height);
  layout_->SetMainWindowPlacement({b.top, b.left, b.width, b.height});
  // Within the drag limits of the window's width, after the font gave the
  // list's columns their widths.
  sizeList_->PlaceSplitter(general.Center, b.width);
  if (general.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
  TIniFile ini(SettingsPath());
  if (ini.Load() == IniLoadResult::Ok) treemap_->ApplySettings(ReadTreemapSettings(ini));
}

void TForm1::SaveSettings() {
  TGeneralSettings general;
  const WindowPlacement& placement = layout_->MainWindowPlacement();
  general.Top = placement.Top;
  general.Left = placement.Left;
  general.Width = placement.Width;
  general.Height = placement.Height;
  general.Drive = drives_->SelectedDrive();
  general.Center = sizeList_->SplitterSetting();
  general.Maximized = isMaximized();
  const std::string path = SettingsPath();
  const TreemapSettings treemap = treemap_->Settings();
  if (!WriteSettingsFile(path, general, [&treemap](TIniFile& ini) { WriteTreemapSettings(ini, treemap); }))
    QMessageBox::critical(nullptr, QStringLiteral("Moltaru"),
                          QStringLiteral("Unable to write to %1").arg(QString::fromStdString(path)));
}
