// The user's exclusions as a read's entry filter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/tree_builder.h"
#include "scan/exclude_patterns.h"
#include "scan/exclude_rules.h"

// Excludes an entry whose absolute path matches one of the patterns, and a
// directory that holds a cache tag when the rules ask for it. One filter
// serves one read (its top and that top's path); the workers ask it at once.
class ExcludeFilter : public EntryFilter {
 public:
  ExcludeFilter(const ExcludeRules& rules, std::string_view topPath, const s_flinfo* top);

  EntryVerdict Judge(const s_flinfo* parent, std::string_view name, bool directory) const override;

 private:
  struct ThreadPath;
  // The absolute path of `parent` with a slash at its end, and the
  // patterns' view of it, in a buffer of the calling thread that the entries
  // of one directory share.
  ThreadPath& PathOf(const s_flinfo* parent) const;

  ExcludeMatcher patterns_;
  bool caches_;
  std::string topPath_;  // without a slash at its end; "" for "/"
  const s_flinfo* top_;
  uint64_t id_;  // tells this filter's paths from an earlier one's at the same address
};

// The filter of RunExclusions for a read of `top` at `topPath`; none when
// there is nothing to exclude, so that such a read asks nothing.
std::unique_ptr<ExcludeFilter> RunExclusionFilter(std::string_view topPath, const s_flinfo* top);
