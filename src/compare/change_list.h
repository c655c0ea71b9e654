// What changed between an earlier read and the present one: every entry
// whose figure (size or occupancy, as the size option in force counts it)
// changed, that is new, gone, or replaced by another kind, sorted by the size
// of the change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compare/entry_match.h"

// Replaced: a directory where a file was, or a file where a directory was.
enum class ChangeState { Changed, New, Gone, Replaced };

struct EntryChange {
  ChangeState state = ChangeState::Changed;
  int64_t earlier = 0;  // 0 for a new entry
  int64_t present = 0;  // 0 for a gone one
  int64_t change = 0;   // present - earlier
  // Where the entry is or was, after the present root's name; a directory's
  // ends in "/".
  std::string path;
};

struct ChangeList {
  // Largest change first (grown or shrunk alike), then by path.
  std::vector<EntryChange> entries;
  // The top directories' figures; `entries` holds them too when they changed.
  EntryChange total;
  // Counted over every entry, whatever the list leaves out.
  int64_t changedCount = 0, newCount = 0, goneCount = 0, replacedCount = 0;
};

// The entries below and at `presentTop` (a directory of the present read) and
// `earlierTop` (the directory of the same path in the earlier read, none when
// it has none) whose change is at least `minChange` bytes either way (0: every
// entry that changed, new and gone empty files included).
ChangeList ListChanges(const s_flinfo* earlierTop, const s_flinfo& presentTop, int64_t minChange);
