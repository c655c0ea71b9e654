#include "ui/qt/window_state.h"

void WindowState::SetCurrentNode(s_flinfo* dir) {
  currentNode_ = dir;
  emit currentNodeChanged(dir);
}

void WindowState::SetSelectedNode(s_flinfo* node) {
  selectedNode_ = node;
  emit selectionChanged(node);
}
