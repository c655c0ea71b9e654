// The files and directories below a directory, as CountFiles and CountDirs
// find them, kept for the directories asked about so that a directory of
// millions of entries is walked once, not at every look. Whoever changes the
// tree tells it (Removing, Inserted, Relisting); a reset forgets everything.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

struct s_flinfo;

struct EntryCounts {
  int64_t files = 0;
  int64_t dirs = 0;

  EntryCounts& operator+=(const EntryCounts& o) {
    files += o.files;
    dirs += o.dirs;
    return *this;
  }
  EntryCounts& operator-=(const EntryCounts& o) {
    files -= o.files;
    dirs -= o.dirs;
    return *this;
  }
  bool operator==(const EntryCounts&) const = default;
};

// Below n, n left out; one walk.
EntryCounts CountEntries(const s_flinfo* n);

class SubtreeCounts {
 public:
  // Below dir, from what is kept or by a walk, which is kept.
  EntryCounts Of(const s_flinfo* dir);
  // What a read tallied on the way.
  void Remember(const s_flinfo* dir, EntryCounts counts);
  void Clear() { kept_.clear(); }

  // Before node leaves its parent.
  void Removing(const s_flinfo* node);
  // After node was linked into its parent, its subtree complete.
  void Inserted(const s_flinfo* node);
  // dir's children (and its own marks) are replaced by `change`.
  void Relisting(const s_flinfo* dir, const std::function<void()>& change);

 private:
  std::unordered_map<const s_flinfo*, EntryCounts> kept_;

  // Whether anything kept stands at n or above it.
  bool Watches(const s_flinfo* n) const;
  void AddFrom(const s_flinfo* n, const EntryCounts& delta, bool subtract);
  void ForgetBelow(const s_flinfo* n, bool itself);
};
