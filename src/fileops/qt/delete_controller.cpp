#include "fileops/qt/delete_controller.h"

#include <cerrno>

#include "document/document.h"
#include "fileops/entry_location.h"
#include "fileops/qt/TDlgDelete.h"
#include "fileops/qt/failure_reason.h"
#include "model/display_text.h"
#include "model/node.h"
#include "platform/remove_entry.h"
#include "ui/qt/TDlgMsg.h"

namespace {

constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;

QString Shown(const std::string& bytes) { return QString::fromStdString(OneLineText(bytes)); }

}  // namespace

DeleteController::DeleteController(QWidget* window, Document& document)
    : window_(window), document_(document) {}

int DeleteController::AskDelete(const QString& text) {
  return AskInDeleteDialog(window_, QStringLiteral("削除"), text);
}

int DeleteController::ConfirmAttributes(const s_flinfo* node) {
  const EntryLocation where = LocationOf(node);
  const int64_t attr = ReadEntryAttributes(where);
  if (attr < 0 || (attr & (kAttrReadOnly | kAttrHidden | kAttrSystem)) == 0) return kResultOk;
  if (AskDelete(QStringLiteral("読み込み専用ﾌｧｲﾙ、隠しﾌｧｲﾙ又はｼｽﾃﾑﾌｧｲﾙですが削除してよいですか？")) !=
      kResultOk)
    return kResultCancel;
  // Hidden and system are properties of the name and the kind here; only
  // read-only has something to clear.
  if ((attr & kAttrReadOnly) != 0 && !AddOwnerWrite(where)) {
    ShowInfMsg(window_, QStringLiteral("なぜかわかりませんが、ファイル属性変更に失敗しました"));
    return kResultCancel;
  }
  return kResultOk;
}

void DeleteController::DeleteItem(s_flinfo* item) {
  // An imported read names another machine's files; a read in progress is
  // replacing the tree.
  if (document_.Imported() || document_.Busy()) return;
  if (item == nullptr) return;
  const uint64_t generation = document_.Generation();
  const std::string path = NodeFullPath(item, true);
  if (IsDir(item)) {
    // Entries that the listing filter hides count too.
    if (FirstChild(item) != nullptr) {
      ShowInfMsg(window_, QStringLiteral("空でないディレクトリは削除できません"));
      return;
    }
    if (item == &Root) return;
  }
  if (AskDelete(QStringLiteral("削除します：") + Shown(path)) != kResultOk) return;
  if (ConfirmAttributes(item) != kResultOk) return;
  // The questions let events run: the entry must still be in the tree.
  if (!document_.Stands(item, generation) || document_.Busy()) return;
  // The entry must still be what the model says it is; otherwise nothing on
  // the disk is touched.
  errno = 0;
  if (!RemoveEntry(LocationOf(item), KindOf(item))) {
    ShowInfMsg(window_,
               WithReason(QStringLiteral("なぜかわかりませんが、ファイルが削除できませんでした"), errno));
    return;
  }
  if (!document_.TakeOut(item)) ShowInfMsg(window_, QStringLiteral("内部メモリーエラー（多分バグです）"));
}
