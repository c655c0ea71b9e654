// Moving a model entry to the Trash, and the model following the move
// without reading the drive again.
#pragma once

#include <functional>

struct s_flinfo;

enum class TrashOutcome {
  Moved,
  NotMoved,           // nothing on the disk changed
  ModelInconsistent,  // moved, but the entry was not where the model said
};

// `n` must lie below the Root. Once the entry is in the Trash, `takeOut`
// takes its subtree out of the model (RemoveSubtree, or the document's way to
// it), answering whether the model was as expected.
TrashOutcome MoveNodeToTrash(s_flinfo* n, const std::function<bool(s_flinfo*)>& takeOut);
