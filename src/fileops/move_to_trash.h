// Moving a model entry to the Trash, and the model following the move
// without reading the drive again.
#pragma once

struct s_flinfo;

enum class TrashOutcome {
  Moved,
  NotMoved,           // nothing on the disk changed
  ModelInconsistent,  // moved, but the entry was not where the model said
};

// `n` must lie below the Root. Once the entry is in the Trash its subtree
// leaves the model and every ancestor's totals follow.
TrashOutcome MoveNodeToTrash(s_flinfo* n);
