#include "fileops/move_to_trash.h"

#include <ctime>

#include "fileops/entry_location.h"
#include "platform/trash_entry.h"

TrashOutcome MoveNodeToTrash(s_flinfo* n, const std::function<bool(s_flinfo*)>& takeOut) {
  if (!MoveEntryToTrash(LocationOf(n), KindOf(n), HomeTrashDirectory(), std::time(nullptr)))
    return TrashOutcome::NotMoved;
  return takeOut(n) ? TrashOutcome::Moved : TrashOutcome::ModelInconsistent;
}
