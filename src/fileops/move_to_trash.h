// Moving a model entry to the Trash, and the model following the move
// without reading the drive again.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/remove_entry.h"

struct s_flinfo;

enum class TrashOutcome {
  Moved,
  NotMoved,           // nothing on the disk changed
  InTrash,            // refused: the entry lies in a Trash's files/ already
  ModelInconsistent,  // moved, but the entry was not where the model said
};

struct TrashMove {
  TrashOutcome outcome = TrashOutcome::NotMoved;
  int error = 0;  // the system's reason when not moved; 0 when there is none
  // Where the read holds the Trash that took the entry: its names below the
  // Root (none when the Trash lies outside the read).
  std::optional<std::vector<std::string>> trashInRead;
};

// Whether the entry lies below the files/ folder of a Trash: .../Trash/files/,
// .../.Trash-UID/files/ or .../.Trash/UID/files/. Moving it would leave its
// info file behind.
bool LiesInTrash(const EntryLocation& where);

// `n` must lie below the Root. Once the entry is in the Trash, `takeOut`
// takes its subtree out of the model (RemoveSubtree, or the document's way to
// it), answering whether the model was as expected.
TrashMove MoveNodeToTrash(s_flinfo* n, const std::function<bool(s_flinfo*)>& takeOut);
