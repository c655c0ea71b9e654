// An earlier read held beside the model while the window compares with it,
// and the changes of the entries shown against it. Entries are matched by
// their path below the root, as bytes; the roots match whatever their names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "export/ncdu_json_import.h"

struct s_flinfo;

class Comparison {
 public:
  // Loads the export at `path` ("-": standard input) as the earlier read; a
  // failure keeps the one held before.
  ImportOutcome Load(const std::string& path, const ImportPump& pump = {});
  void End();
  bool Active() const { return earlier_.root != nullptr; }
  // The earlier read's "timestamp", seconds since 1970; 0 when it named none.
  int64_t Timestamp() const { return earlier_.timestamp; }

  // The earlier node at the path of `present`, a node below the model's
  // Root; none when the path was not there or is another kind of entry now.
  const s_flinfo* EarlierOf(const s_flinfo* present) const;

 private:
  SeparateRead earlier_;
};

// The earlier nodes of many present ones, as Comparison::EarlierOf finds
// them, each present directory's earlier entries indexed by name once: for
// views that look up entries all over the tree (the treemap's tiles). Holds
// nodes of both reads; lives no longer than the layout it serves.
class EarlierIndex {
 public:
  explicit EarlierIndex(const Comparison& comparison) : comparison_(comparison) {}
  const s_flinfo* EarlierOf(const s_flinfo* present);

 private:
  struct Directory {
    const s_flinfo* earlier = nullptr;
    // The first of each name; empty for a directory of a few entries, which
    // are searched one by one.
    std::unordered_map<std::string_view, const s_flinfo*> entries;
    // The earlier entry of that name and the kind of `like`.
    const s_flinfo* Find(std::string_view name, const s_flinfo* like) const;
  };
  // `dir` is a present directory, or the Root.
  const Directory& DirectoryOf(const s_flinfo* dir);

  const Comparison& comparison_;
  std::unordered_map<const s_flinfo*, Directory> directories_;
};

// The earlier figures of one directory's entries, each found by name once
// (a listing of 100,000 entries is not searched 100,000 times).
class DirectoryChanges {
 public:
  DirectoryChanges(const Comparison& comparison, const s_flinfo* dir);

  // What `entry` (the directory itself, an entry of it, or a directory above
  // it) showed in the earlier read, in the size option in force; none for an
  // entry that is new.
  std::optional<int64_t> EarlierSize(const s_flinfo* entry) const;
  // Now less then; an entry that is new counts from 0.
  int64_t Change(const s_flinfo* entry) const;

 private:
  const Comparison& comparison_;
  const s_flinfo* dir_;
  const s_flinfo* earlierDir_;
  std::unordered_map<std::string_view, const s_flinfo*> earlierChildren_;
};

// "+1,234,567" or "−1,234,567" (a minus sign), "0" for no change.
std::string ChangeText(int64_t change);
// The status bar's note of a comparison: "比較 yyyy/MM/dd hh:mm:ss  +1,234"
// with the earlier read's local time (none when it named no time).
std::string ComparisonStatusText(int64_t timestamp, int64_t change);
