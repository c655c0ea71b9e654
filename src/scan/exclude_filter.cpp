#include "scan/exclude_filter.h"

#include <fcntl.h>

#include <atomic>
#include <vector>

namespace {

std::atomic<uint64_t> filtersMade{0};

// The path of the directory whose entries a thread judged last.
struct ThreadPath {
  uint64_t filter = 0;
  const s_flinfo* parent = nullptr;
  std::string path;
  std::vector<const s_flinfo*> chain;
};

thread_local ThreadPath threadPath;

}  // namespace

ExcludeFilter::ExcludeFilter(const ExcludeRules& rules, std::string_view topPath, const s_flinfo* top)
    : patterns_(rules.patterns), caches_(rules.caches), topPath_(topPath), top_(top), id_(++filtersMade) {
  while (!topPath_.empty() && topPath_.back() == '/') topPath_.pop_back();
}

std::string& ExcludeFilter::PathOf(const s_flinfo* parent) const {
  ThreadPath& t = threadPath;
  if (t.filter == id_ && t.parent == parent) return t.path;
  t.filter = id_;
  t.parent = parent;
  t.chain.clear();
  for (const s_flinfo* p = parent; p != top_ && p != nullptr; p = p->parent) t.chain.push_back(p);
  t.path = topPath_;
  for (auto it = t.chain.rbegin(); it != t.chain.rend(); ++it) {
    t.path.push_back('/');
    t.path.append((*it)->name());
  }
  t.path.push_back('/');
  return t.path;
}

EntryVerdict ExcludeFilter::Judge(const s_flinfo* parent, std::string_view name, bool directory) const {
  std::string& path = PathOf(parent);
  const size_t base = path.size();
  path.append(name);
  bool excluded = !patterns_.Empty() && patterns_.Matches(path);
  // Opened by its whole path: the filter has no descriptor of the listing.
  if (!excluded && directory && caches_) excluded = HoldsCacheTag(AT_FDCWD, path.c_str());
  path.resize(base);
  return excluded ? EntryVerdict::Exclude : EntryVerdict::Take;
}

std::unique_ptr<ExcludeFilter> RunExclusionFilter(std::string_view topPath, const s_flinfo* top) {
  if (RunExclusions.Empty()) return nullptr;
  return std::make_unique<ExcludeFilter>(RunExclusions, topPath, top);
}
