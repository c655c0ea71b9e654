/*
 * Moves the entry on the disk first and drops its subtree from the model only once that succeeded,
 * so a failed move leaves the model as it was.
 */
#include "fileops/move_to_trash.h"

#include <ctime>

#include "fileops/entry_location.h"
#include "model/hard_links.h"
#include "platform/trash_entry.h"

TrashOutcome MoveNodeToTrash(s_flinfo* n) {
  if (!MoveEntryToTrash(LocationOf(n), KindOf(n), HomeTrashDirectory(), std::time(nullptr)))
    return TrashOutcome::NotMoved;
  return RemoveSubtree(n) ? TrashOutcome::Moved : TrashOutcome::ModelInconsistent;
}
