/*
 * Judges entries by absolute path, rebuilding a directory's path only when the calling thread
 * turns to another directory or filter. Judge gets that path from PathOf, appends the entry's
 * name, asks the patterns and then, for a directory, looks for a cache tag.
 */
#include "scan/exclude_filter.h"

#include <fcntl.h>

#include <atomic>
#include <vector>

namespace {

std::atomic<uint64_t> filtersMade{0};

}  // namespace

// The path of the directory whose entries a thread judged last, and what
// the patterns make of it.
struct ExcludeFilter::ThreadPath {
  // 0 matches no filter, as the constructor counts up before it takes an id.
  uint64_t filter = 0;
  const s_flinfo* parent = nullptr;
  std::string path;
  ExcludeMatcher::Directory directory;
  std::vector<const s_flinfo*> chain;
};

ExcludeFilter::ExcludeFilter(const ExcludeRules& rules, std::string_view topPath, const s_flinfo* top)
    : patterns_(rules.patterns), caches_(rules.caches), topPath_(topPath), top_(top), id_(++filtersMade) {
  while (!topPath_.empty() && topPath_.back() == '/') topPath_.pop_back();
}

ExcludeFilter::ThreadPath& ExcludeFilter::PathOf(const s_flinfo* parent) const {
  thread_local ThreadPath t;
  if (t.filter == id_ && t.parent == parent) return t;
  t.filter = id_;
  t.parent = parent;
  t.chain.clear();
  for (const s_flinfo* p = parent; p != top_ && p != nullptr; p = p->parent) t.chain.push_back(p);
  t.path = topPath_;
  // The chain runs from `parent` upwards, so it is read backwards: top path /data with folders a
  // and b gives /data/a/b/. For a top of / the path starts empty and gives /a/b/.
  for (auto it = t.chain.rbegin(); it != t.chain.rend(); ++it) {
    t.path.push_back('/');
    t.path.append((*it)->name());
  }
  t.path.push_back('/');
  patterns_.Enter(t.path, t.directory);
  return t;
}

EntryVerdict ExcludeFilter::Judge(const s_flinfo* parent, std::string_view name, bool directory) const {
  ThreadPath& t = PathOf(parent);
  std::string& path = t.path;
  const size_t base = path.size();
  path.append(name);
  bool excluded = !patterns_.Empty() && patterns_.Matches(t.directory, path);
  // Opened by its whole path: the filter has no descriptor of the listing.
  if (!excluded && directory && caches_) excluded = HoldsCacheTag(AT_FDCWD, path.c_str());
  // The next entry of this directory finds the buffer ending at the slash again.
  path.resize(base);
  return excluded ? EntryVerdict::Exclude : EntryVerdict::Take;
}

std::unique_ptr<ExcludeFilter> RunExclusionFilter(std::string_view topPath, const s_flinfo* top) {
  if (RunExclusions.Empty()) return nullptr;
  return std::make_unique<ExcludeFilter>(RunExclusions, topPath, top);
}
