#include "fileops/qt/trash_controller.h"

#include <QString>

#include "document/document.h"
#include "fileops/move_to_trash.h"
#include "fileops/qt/TDlgDelete.h"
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
  switch (MoveNodeToTrash(item, [this](s_flinfo* n) { return document_.TakeOut(n); })) {
    case TrashOutcome::NotMoved:
      ShowInfMsg(window_, QStringLiteral("なぜかわかりませんが、ファイルが削除できませんでした"));
      return;
    case TrashOutcome::ModelInconsistent:
      ShowInfMsg(window_, QStringLiteral("内部メモリーエラー（多分バグです）"));
      break;
    case TrashOutcome::Moved: break;
  }
}
