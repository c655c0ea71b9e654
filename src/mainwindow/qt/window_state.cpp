/*
 * Stores the window's shared state and announces it by signals. Each setter stores before it
 * emits, so slots read the new value; the node setters emit even for an unchanged pointer, the
 * flag setters only on a change.
 */
#include "mainwindow/qt/window_state.h"

void WindowState::SetCurrentNode(s_flinfo* dir) {
  currentNode_ = dir;
  emit currentNodeChanged(dir);
}

void WindowState::SetSelectedNode(s_flinfo* node) {
  selectedNode_ = node;
  emit selectionChanged(node);
}

void WindowState::SetReadInProgress(bool running) {
  if (running == readInProgress_) return;
  readInProgress_ = running;
  emit readInProgressChanged(running);
}

void WindowState::SetImportedRead(bool imported) {
  if (imported == importedRead_) return;
  importedRead_ = imported;
  emit importedReadChanged(imported);
}

void WindowState::NotifyOptionsChanged() { emit optionsChanged(); }

void WindowState::NotifyModelChanged() { emit modelChanged(); }
