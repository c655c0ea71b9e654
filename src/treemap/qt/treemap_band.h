// The treemap in the main window: the pane across the window under the tree
// and the size list, the splitter bar above it, and how it follows the
// window's state. The map's root is the tree's current directory, except
// that a click in the map, which shows the clicked entry's directory in the
// tree, and the tree's going up towards the map's root, keep the root.
#pragma once

#include <QObject>

#include "treemap/treemap_settings.h"

class DocumentEvents;
class QPoint;
class QWidget;
class TreeNavigation;
class TreemapPane;
class WindowState;
struct s_flinfo;

class TreemapBand : public QObject {
  Q_OBJECT

 public:
  TreemapBand(QWidget* client, WindowState& state, TreeNavigation& tree, DocumentEvents& document);

  TreemapPane* Pane() const { return pane_; }
  QWidget* SplitterBar() const { return splitter_; }
  bool Shown() const;
  // The first showing takes a third of the client area's height.
  void SetShown(bool shown);
  void Toggle() { SetShown(!Shown()); }

  // Whether the map is coloured by change while a comparison is on; off by
  // default. Without a comparison it keeps the kinds' colours.
  bool ColorByChange() const { return colorByChange_; }
  void SetColorByChange(bool on);

  void ApplySettings(const TreemapSettings& s);
  TreemapSettings Settings() const;

  // A drag of the splitter bar to `clientY` of the client area.
  void DragSplitterTo(int clientY);

 protected:
  // A client area that shrinks below the map's height keeps room for the
  // tree: the map gives way, its chosen height kept for when there is room.
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // Shown, hidden or given another height: the window's layout follows.
  void placementChanged();
  void shownChanged(bool shown);
  void colorByChangeChanged(bool on);
  // The popup menu for the selected entry, at `pos` of `over`.
  void contextMenuRequested(QWidget* over, const QPoint& pos);

 private:
  void FollowCurrentDirectory(s_flinfo* dir);
  void FollowComparison();
  // Lets go of every node below `top` (and `top` itself when `inclusive`),
  // which are about to leave the tree.
  void DropBelow(const s_flinfo* top, bool inclusive);
  void SelectEntry(const s_flinfo* node);
  void EnterEntry(const s_flinfo* node);
  int HeightLimit() const;

  QWidget* client_;
  WindowState& state_;
  TreeNavigation& tree_;
  DocumentEvents& document_;
  TreemapPane* pane_;
  QWidget* splitter_;
  // The tree's current directory as last seen; only compared and walked up
  // from while it is listed (the tree's emptying clears it).
  const s_flinfo* lastCurrent_ = nullptr;
  bool selectingFromMap_ = false;
  bool everShown_ = false;
  bool colorByChange_ = false;
  bool colorByChangeInFile_ = false;
  int height_ = 0;
};
