/*
 * Asks for confirmation, lets MoveNodeToTrash do the work and, unless nothing was moved, hands
 * over to FollowRemoval.
 */
#include "fileops/qt/trash_controller.h"

#include <QString>

#include "fileops/move_to_trash.h"
#include "fileops/qt/TDlgDelete.h"
#include "mainwindow/qt/TDlgMsg.h"
#include "mainwindow/qt/removal_views.h"
#include "mainwindow/qt/window_state.h"
#include "model/display_text.h"
#include "model/node.h"

namespace {

constexpr int kResultOk = 1;

}  // namespace

TrashController::TrashController(QWidget* window, WindowState& state, TreeNavigation& tree)
    : window_(window), state_(state), tree_(tree) {}

void TrashController::TrashItem(s_flinfo* item) {
  // An imported read names another machine's files.
  if (item == nullptr || item == &Root || state_.ImportedRead()) return;
  const std::string path = NodeFullPath(item, true);
  if (AskInDeleteDialog(window_, QStringLiteral("ｺﾞﾐ箱へ移動"),
                        QStringLiteral("ゴミ箱へ移動します：") + QString::fromStdString(OneLineText(path))) !=
      kResultOk)
    return;
  // The parent and onPath are taken before the move, because the move takes the item out of the
  // model and its links cannot be relied on afterwards.
  s_flinfo* parent = item->parent;
  // The current directory or one of the path lines above it.
  const bool onPath = IsBelowOrSame(state_.CurrentNode(), item);
  switch (MoveNodeToTrash(item)) {
    case TrashOutcome::NotMoved:
      ShowInfMsg(window_, QStringLiteral("なぜかわかりませんが、ファイルが削除できませんでした"));
      return;
    // Unlike NotMoved, this case goes on to FollowRemoval once the message is closed, so the views
    // still follow.
    case TrashOutcome::ModelInconsistent:
      ShowInfMsg(window_, QStringLiteral("内部メモリーエラー（多分バグです）"));
      break;
    case TrashOutcome::Moved: break;
  }
  FollowRemoval(tree_, state_, item, parent, onPath);
}
