// The main window. One class, its handlers defined in one .cpp per owner.
//
// Layout: the client area (centralWidget) holds every control at absolute
// pixel positions. The controls that are "aligned" (top bands, the status bar
// at the bottom, the tree view on the left) are registered with AlignTop /
// AlignBottom / AlignLeft when created; AlignControls stacks them on every
// resize and whenever one is shown or hidden, before FormResize runs. Top
// bands stack in the order of their band number (Bevel1 0, pnlToolbar 1,
// pnlTop 2).
//
// Tree view API (rows are absolute indexes, the tree line numbers):
//   rows 0..CurrentLevel() are the path from the Root down to CurrentNode,
//   the rows after it are CurrentNode's listed children, sorted. A node is in
//   the tree at most once, so a node names its line ("tree item" = node).
//   TreeRowCount(), TreeNodeAt(row), TreeRowOf(node) (-1 = not in the tree),
//   TreeLevel(row), CurrentLevel() (-1 = empty tree), TreePicture(row),
//   SetTreePicture(row, picture) (0..27, see folder_images.h),
//   SelectedNode() / SelectTreeNode(node) (nullptr clears the selection),
//   RemoveTreeItem(node) (a deleted child; the current directory itself is
//   handled by ShowDirectory of its parent), TreeLinePitch() (pixels between
//   two lines), TreeTopRow() / SetTreeTopRow(row); the view's vertical scroll
//   bar (hidden, but live) emits valueChanged(topRow) whenever the tree scrolls.
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/pie_geometry.h"
#include "mainwindow/layout.h"
#include "mainwindow/qt/drive_combo_box.h"
#include "scan/reader.h"

class QFrame;
class QLabel;
class QListView;
class QPainter;
class QPushButton;
class QTimer;
class PiePaintBox;
class ScaleRuler;
class SizeListView;
class SplitterButton;
class StatusPanels;
class TreeModel;
struct s_flinfo;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // ---- start-up and scan control (window) ----
  void FormCreate();
  void FormDestroy();
  void FormActivate();
  void BtnStartClick();
  void DriveComboBox1Change();
  void Timer1Timer();
  void ReadSelectedDrive();

  int ClientWidth() const;
  int ClientHeight() const;
  void AlignTop(QWidget* control, int band);
  void AlignBottom(QWidget* control);
  void AlignLeft(QWidget* control);
  void AlignControls();

  // Lists the mounted drives again into DriveComboBox1, keeping the selection.
  void FillDriveList();
  // The drive identifier (mount point) of the selector; empty when none.
  std::string SelectedDrive() const;
  // Selects a drive without raising DriveComboBox1Change (settings load).
  void SelectDrive(const std::string& letter);

  bool ReadInProgress = false;
  bool FirstActivation = true;

  QWidget* client = nullptr;  // the client area
  QFrame* Bevel1 = nullptr;
  QFrame* pnlTop = nullptr;
  DriveComboBox* DriveComboBox1 = nullptr;
  QPushButton* BtnStart = nullptr;
  QFrame* BvlTop1 = nullptr;
  QFrame* BvlTop2 = nullptr;
  QLabel* lblMsg = nullptr;
  QTimer* Timer1 = nullptr;

  // ---- tree view (window) ----
  void ShowDirectory(s_flinfo* dir);
  void ClearTree();
  void AddChildItems(s_flinfo* item);
  void AddTreeItem(s_flinfo* parent, s_flinfo* node);
  void SelectDirectory(s_flinfo* item);
  std::string NodePath(const s_flinfo* item) const;
  void SyncGridTopRow();
  void TreeView1DblClick();
  void TreeView1KeyUp(int key);
  void TreeView1MouseDown(Qt::MouseButton button, const QPoint& pos);
  void TreeView1Change();
  void menuGoUpClick();

  int TreeRowCount() const;
  s_flinfo* TreeNodeAt(int row) const;
  int TreeRowOf(const s_flinfo* node) const;
  int TreeLevel(int row) const;
  int CurrentLevel() const;
  int TreePicture(int row) const;
  void SetTreePicture(int row, int picture);
  s_flinfo* SelectedNode() const;
  void SelectTreeNode(const s_flinfo* node);
  void RemoveTreeItem(const s_flinfo* node);
  int TreeLinePitch() const;
  int TreeTopRow() const;
  void SetTreeTopRow(int row);

  s_flinfo* CurrentNode = nullptr;
  QListView* TreeView1 = nullptr;
  TreeModel* TreeItems = nullptr;

  // ---- size list, ruler, layout, status bar (sizelist) ----
  void CreateSizeListControls();
  void FillSizeList();
  void UpdateStatusBar();
  void ArrangeControls();
  void ArrangeToolButtons();
  void FormResize();
  void PlaceSplitterButton();  // FormCreate step: BtnCenter beside the tree
  void HideSizeList();         // GrdVal hidden (a read starts, the drive changes)
  void RepaintScaleRuler();    // pntScale repainted at once
  void ClearStatusBar();       // both panels get empty texts
  int GridTopRow() const;
  void SetGridTopRow(int row);
  void FitBarColumn();
  void GrdValDrawCell(QPainter& painter, int column, int row, const QRect& rect);
  void DrawTextCell(QPainter& painter, int column, int row, const QRect& rect);
  void DrawBarCell(QPainter& painter, int column, int row, const QRect& rect);
  void GrdValClick();
  void GrdValDblClick();
  void GrdValTopLeftChanged();
  void ShowLeftSideMessage();
  void pntScalePaint(QPainter& painter);
  void PaintScaleRuler(QPainter& painter);
  void PlaceChartPanel();
  void BtnCenterMouseDown(int x);
  void BtnCenterMouseMove(int x);
  void BtnCenterMouseUp();
  void menuOptionToolbarClick();
  // The minimum window size of the layout; kept only while the window shows.
  void ApplyMinimumSize();
  // The bar value of a size list row: 0 for the path rows.
  int64_t BarValue(int row) const;
  bool IsChildRow(int row) const;  // a child of the current directory
  int OuterWidth() const;          // the window with its frame

  SizeListView* GrdVal = nullptr;
  ScaleRuler* pntScale = nullptr;
  SplitterButton* BtnCenter = nullptr;  // its left edge is the split position
  StatusPanels* StatusBar1 = nullptr;
  int64_t ScaleMax = 0;
  int64_t SizeListContentsSize = 0;  // the current directory's contents at the last fill
  int SizeColumnWidth = 0;
  int DateColumnWidth = 0;
  int StatusInfoWidth = 0;
  bool SplitterDragging = false;
  int SplitterGrabX = 0;
  int LastClientWidth = 0;
  bool SizeListFilling = false;
  WindowPlacement MainWindowPlacement;  // pos() and size(), as move() and resize() take them

  // ---- commands, menus, toolbar (commands) ----
  void CreateCommandControls();
  void UpdateCommandStates();
  void SetToolbarVisible(bool visible);  // pnlToolbar shown exactly when visible
  void HideQuickViewCommands();          // pomTreeView, MenuView, spdView
  void HideExploreCommands();            // pomTreeExplore, MenuExplore, spdExplore
  void UpdateCommandEnabling();
  void UpdateOptionChecks();
  void SetSortOption(int32_t value);
  void SetSizeOption(int32_t value);
  void SetShowOption(int32_t value);
  void SetGraphOption(int32_t value);
  void ApplyOptionChange();
  // PomTree is about to open over `over` (TreeView1's viewport or pntChart)
  // at `pos` in its coordinates.
  void PomTreePopup(QWidget* over, const QPoint& pos);
  void ShowAboutDialog();
  // The handlers of the menu items; popup items and toolbar buttons call them.
  void MenuSelectClick();
  void MenuOpenClick();
  void MenuViewClick();
  void MenuExploreClick();
  void MenuDeleteClick();
  void MenuSaveClick();
  void MenuExitClick();
  void MenuOptionSortNameClick();
  void MenuOptionSortExtClick();
  void MenuOptionSortSizeClick();
  void MenuOptionSortTimeClick();
  void MenuOptionSortDirClick();
  void MenuOptionGraphSizeClick();
  void MenuOptionGraphPerClick();
  void MenuOptionGraphPieClick();
  void MenuOptionSizeFileClick();
  void MenuOptionSizeClusterClick();
  void MenuOptionShowDirClick();
  void MenuOptionShowFileClick();
  void MenuOptionAdvClick();
  void menuHelpHowClick();
  void MenuHelpTopicsClick();
  void MenuHelpNewClick();
  void MenuAboutClick();

  class QMenuBar* MainMenu1 = nullptr;
  class QMenu* MenuFile = nullptr;
  class QAction* menuGoUp = nullptr;
  QAction* MenuSelect = nullptr;
  QAction* MenuOpen = nullptr;
  QAction* MenuView = nullptr;
  QAction* MenuExplore = nullptr;
  QAction* MenuDelete = nullptr;
  QAction* MenuSave = nullptr;
  QAction* MenuExit = nullptr;
  QMenu* MenuOption = nullptr;
  QMenu* MenuOptionSort = nullptr;
  QAction* MenuOptionSortName = nullptr;
  QAction* MenuOptionSortExt = nullptr;
  QAction* MenuOptionSortSize = nullptr;
  QAction* MenuOptionSortTime = nullptr;
  QAction* MenuOptionSortDir = nullptr;
  QMenu* MenuOptionGraph = nullptr;
  QAction* MenuOptionGraphSize = nullptr;
  QAction* MenuOptionGraphPer = nullptr;
  QAction* MenuOptionGraphPie = nullptr;
  QMenu* MenuOptionSize = nullptr;
  QAction* MenuOptionSizeFile = nullptr;
  QAction* MenuOptionSizeCluster = nullptr;
  QMenu* MenuOptionShow = nullptr;
  QAction* MenuOptionShowDir = nullptr;
  QAction* MenuOptionShowFile = nullptr;
  QAction* menuOptionToolbar = nullptr;
  QAction* MenuOptionAdv = nullptr;
  QMenu* MenuHelp = nullptr;
  QAction* menuHelpHow = nullptr;
  QAction* MenuHelpTopics = nullptr;
  QAction* MenuHelpNew = nullptr;
  QAction* MenuAbout = nullptr;

  QMenu* PomTree = nullptr;
  QAction* pomTreeGoup = nullptr;
  QAction* pomTreeSelect = nullptr;
  QAction* pomTreeOpen = nullptr;
  QAction* pomTreeView = nullptr;
  QAction* pomTreeExplore = nullptr;
  QAction* PomTreeDelete = nullptr;

  QFrame* pnlToolbar = nullptr;
  class QToolButton* spdGoUp = nullptr;
  QToolButton* spdSelect = nullptr;
  QToolButton* spdOpen = nullptr;
  QToolButton* spdView = nullptr;
  QToolButton* spdExplore = nullptr;
  QToolButton* spdDelete = nullptr;
  QToolButton* spdSave = nullptr;
  QToolButton* spdSortName = nullptr;
  QToolButton* spdSortExt = nullptr;
  QToolButton* spdSortSize = nullptr;
  QToolButton* spdSortTime = nullptr;
  QToolButton* spdSortDir = nullptr;
  QToolButton* spdGraphSize = nullptr;
  QToolButton* spdGraphPer = nullptr;
  QToolButton* spdGraphPie = nullptr;
  QToolButton* spdHelp = nullptr;

  // ---- pie chart (pie) ----
  void CreateChartControls();
  void UpdatePieChart();
  void SetChartVisible(bool visible);  // pnlChart shown or hidden
  void CollectPieEntries();
  void ComputePieSlices();
  void DrawPie(QPainter& painter);
  void DrawPieSlice(QPainter& painter, uint32_t color, long double lo, long double hi);
  void pntChartPaint(QPainter& painter);
  // The entry whose own slice lies under (x, y) of pntChart, as last painted.
  s_flinfo* PieHitTest(int x, int y) const;
  // The node's line among CurrentNode's child lines (the node), or nullptr.
  s_flinfo* FindChildItem(const s_flinfo* node) const;
  void EnterPieDirectory(const s_flinfo* node);
  // Selects the line of the entry under (x, y) of pntChart, or clears the
  // selection: a click there, and PomTreePopup when it opens over pntChart.
  void SelectPieEntryAt(int x, int y);
  void pntChartMouseMove(int x, int y);  // (-1, -1): the pointer left
  void pntChartClick(int x, int y);
  void pntChartDblClick(int x, int y);

  QWidget* pnlChart = nullptr;
  QLabel* pnlChartName = nullptr;
  PiePaintBox* pntChart = nullptr;  // its context menu is requested as CustomContextMenu
  QPixmap ImageListIcons;           // the up arrow, kUpArrowPictureSize square
  PieEntryArray PieEntries{};
  PieSliceArray PieSlices{};
  int PieSliceCount = 0;
  PieRectangle PieRect{};

  // ---- file operations, drive usage (fileops) ----
  void CreateDriveUsageControls();
  void ShowDriveUsage();
  void HideDriveUsage();
  bool FindQuickViewer();
  void GetOSVersion();
  void DeleteItem(s_flinfo* item);
  int AskDelete(const QString& text);            // 1 OK, 2 Cancel or closed
  int ConfirmAttributes(const s_flinfo* entry);  // 1 go on, 2 give up
  void OpenItem(s_flinfo* item);
  void QuickViewItem(s_flinfo* item);
  void ExploreItem(s_flinfo* item);
  void btnDriveInfoClick();
  void ShowDriveInfoDialog();

  bool IsNT3 = false;
  QLabel* lblUsage = nullptr;
  class QProgressBar* gagDrive = nullptr;
  QPushButton* btnDriveInfo = nullptr;
  // Where open, quick view and explore go; nullptr is the desktop. Tests put
  // their own launcher here.
  class Launcher* ShellLauncher = nullptr;
  class Launcher& Shell();

  // ---- settings (settings) ----
  void LoadSettings();
  void SaveSettings();
  // The advanced options dialog, modal; returns when it has closed.
  void ShowOptionDialog();

  // ---- export (export) ----
  // The save-text dialog, modal; does nothing before a drive is shown.
  void ShowSaveTextDialog();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct AlignedControl {
    QWidget* control;
    int band;  // top bands only
  };
  std::vector<AlignedControl> alignedTop_;
  std::vector<QWidget*> alignedBottom_;
  std::vector<QWidget*> alignedLeft_;

  void CreateDriveControls();
  void CreateTreeView();
  bool TreeViewEventFilter(QObject* watched, QEvent* event);
  void SetPromptText(const QString& text);
  void WatchAlignment(QWidget* control);
};

// The form object of the main window while it exists, else nullptr.
extern TForm1* Form1;
