/*
 * Stores each change before emitting its signal, so that slots already read the new value.
 */
#include "ui/qt/window_state.h"

void WindowState::SetCurrentNode(s_flinfo* dir) {
  currentNode_ = dir;
  emit currentNodeChanged(dir);
}

void WindowState::SetSelectedNode(s_flinfo* node) {
  selectedNode_ = node;
  emit selectionChanged(node);
}

void WindowState::MarkFiles(const QObject* owner, FileMark mark) {
  markOwner_ = owner;
  mark_ = std::move(mark);
  emit markedFilesChanged();
}

void WindowState::UnmarkFiles(const QObject* owner) {
  // A former owner's late call leaves the present owner's mark alone.
  if (owner != markOwner_ || markOwner_ == nullptr) return;
  markOwner_ = nullptr;
  mark_ = nullptr;
  emit markedFilesChanged();
}
