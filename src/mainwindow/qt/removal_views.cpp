/*
 * Updates the tree and then the neighbouring views after a removal.
 */
#include "mainwindow/qt/removal_views.h"

#include "mainwindow/qt/tree_navigation.h"
#include "mainwindow/qt/window_state.h"
#include "model/node.h"

void FollowRemoval(TreeNavigation& tree, WindowState& state, s_flinfo* item, s_flinfo* parent,
                   bool wasOnShownPath) {
  if (wasOnShownPath) {
    // A parent that is the model's Root is passed as nullptr.
    tree.ShowDirectory(parent == &Root ? nullptr : parent);
  } else {
    tree.RemoveTreeItem(item);
  }
  state.NotifyModelChanged();
}
