/*
 * Opens the windows through one template: pick the directory, refuse when there is none or the
 * document is busy, then build, place and show the window. No pointer to it is kept here, and
 * callers get null when nothing was opened.
 */
#include "discover/qt/discover_controller.h"

#include <QLineEdit>
#include <QScreen>

#include "discover/qt/kinds_window.h"
#include "discover/qt/search_window.h"
#include "document/qt/document_events.h"
#include "model/node.h"
#include "ui/qt/window_state.h"

const s_flinfo* DiscoverController::DirectoryFor(const s_flinfo* selected) const {
  if (selected != nullptr && IsDir(selected)) return selected;
  return targets_.state.CurrentNode();
}

void DiscoverController::PlaceBeside(QWidget* window) const {
  const QWidget* main = targets_.mainWindow;
  const QRect frame = main->frameGeometry();
  const QScreen* screen = main->screen();
  const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
  QPoint at(frame.right() + 1, frame.top());
  // On the right when it fits there, else on the left, else where it fits.
  if (!room.isEmpty() && at.x() + window->width() > room.right() + 1) {
    // QRect::right() is the last pixel inside, hence the + 1. In a room from 0 to 1919, a window
    // 640 wide beside a frame from 700 to 1500 would end past the edge, so it goes to 700 - 640 =
    // 60. With the frame's left at 300 that would be negative, and it goes to 1920 - 640 = 1280.
    at.setX(frame.left() - window->width() >= room.left()
                ? frame.left() - window->width()
                : std::max(room.left(), room.right() + 1 - window->width()));
  }
  window->move(at);
}

template <class Window>
Window* DiscoverController::Open(const s_flinfo* selected) {
  const s_flinfo* top = DirectoryFor(selected);
  if (top == nullptr || targets_.document.Doc().Busy()) return nullptr;
  auto* window = new Window(targets_, top);
  // Moved before it is shown, so that it does not appear elsewhere first.
  PlaceBeside(window);
  window->show();
  return window;
}

LargestFilesWindow* DiscoverController::ShowLargestFiles(const s_flinfo* selected) {
  return Open<LargestFilesWindow>(selected);
}

FileKindsWindow* DiscoverController::ShowFileKinds(const s_flinfo* selected) {
  return Open<FileKindsWindow>(selected);
}

SearchWindow* DiscoverController::ShowSearch(const s_flinfo* selected) {
  SearchWindow* window = Open<SearchWindow>(selected);
  if (window != nullptr) window->Pattern()->setFocus();
  return window;
}
