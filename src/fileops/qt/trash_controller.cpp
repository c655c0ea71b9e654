#include "fileops/qt/trash_controller.h"

#include <QString>

#include "document/document.h"
#include "fileops/move_to_trash.h"
#include "fileops/qt/TDlgDelete.h"
#include "fileops/qt/failure_reason.h"
#include "model/display_text.h"
#include "model/node.h"
#include "ui/qt/TDlgMsg.h"

namespace {

constexpr int kResultOk = 1;

}  // namespace

TrashController::TrashController(QWidget* window, Document& document)
    : window_(window), document_(document) {}

void TrashController::TrashItem(s_flinfo* item) {
  // An imported read names another machine's files; a read in progress is
  // replacing the tree.
  if (item == nullptr || item == &Root || document_.Imported() || document_.Busy()) return;
  const uint64_t generation = document_.Generation();
  const std::string path = NodeFullPath(item, true);
  if (AskInDeleteDialog(window_, QStringLiteral("ｺﾞﾐ箱へ移動"),
                        QStringLiteral("ゴミ箱へ移動します：") + QString::fromStdString(OneLineText(path))) !=
      kResultOk)
    return;
  // The question lets events run: the entry must still be in the tree.
  if (!document_.Stands(item, generation) || document_.Busy()) return;
  const TrashMove move = MoveNodeToTrash(item, [this](s_flinfo* n) { return document_.TakeOut(n); });
  switch (move.outcome) {
    case TrashOutcome::NotMoved:
      ShowInfMsg(window_, WithReason(QStringLiteral("なぜかわかりませんが、ファイルが削除できませんでした"),
                                     move.error));
      return;
    case TrashOutcome::InTrash:
      ShowInfMsg(window_, QStringLiteral("ゴミ箱の中のファイルはゴミ箱へ移動できません"));
      return;
    case TrashOutcome::ModelInconsistent:
      ShowInfMsg(window_, QStringLiteral("内部メモリーエラー（多分バグです）"));
      break;
    case TrashOutcome::Moved: break;
  }
  // The move was a rename: where the read holds the Trash, it shows what
  // the Trash holds now, and every total keeps the moved bytes.
  if (move.trashInRead) ReadTrashAgain(*move.trashInRead);
}

void TrashController::ReadTrashAgain(const std::vector<std::string>& names) {
  switch (document_.ReadAgainBelow(names, {})) {
    case ReadAgainResult::DriveError:
      ShowInfMsg(window_, QStringLiteral("ドライブアクセスできません"));
      break;
    case ReadAgainResult::NoMemory:
      ShowInfMsg(window_, QStringLiteral("メモリーアロケーションエラー（メモリ不足）"));
      break;
    case ReadAgainResult::Replaced:
    case ReadAgainResult::Gone:
    case ReadAgainResult::Cancelled:
    case ReadAgainResult::Refused: break;
  }
}
