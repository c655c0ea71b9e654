/*
 * Finds what vanished from a directory by testing the earlier read's entries against the present
 * names of their kind, and ranks changed entries by magnitude.
 */
#include "compare/change_listing.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "compare/comparison.h"
#include "model/listing_rules.h"
#include "model/node.h"
#include "model/ordering.h"

std::vector<const s_flinfo*> GoneEntries(const Comparison& comparison, const s_flinfo* dir) {
  const s_flinfo* earlier = comparison.EarlierOf(dir);
  if (earlier == nullptr || !IsDir(earlier)) return {};
  // The present names, directories apart from the rest.
  std::unordered_set<std::string_view> present[2];
  // Slot 0 takes the non-directories, slot 1 the directories. Present entries go in without an
  // IsShown test, so one that the rules hide is not mistaken for gone.
  for (const s_flinfo* c = dir->child(); c != nullptr; c = c->next) present[IsDir(c)].insert(c->name());
  std::vector<const s_flinfo*> gone;
  for (const s_flinfo* c = earlier->child(); c != nullptr; c = c->next) {
    if (IsShown(c) && !present[IsDir(c)].contains(c->name())) gone.push_back(c);
  }
  std::stable_sort(gone.begin(), gone.end(), NodesBefore{});
  return gone;
}

bool ChangeBefore(const ChangedEntry& a, const ChangedEntry& b) {
  if (RulesInForce->DirFirst && IsDir(a.node) != IsDir(b.node)) return IsDir(a.node);
  // Two sizes never differ by the lowest value, so the magnitude fits.
  const int64_t x = a.change < 0 ? -a.change : a.change;
  const int64_t y = b.change < 0 ? -b.change : b.change;
  if (x != y) return x > y;
  // Reached with equal magnitudes only: +500 goes before -500, while two entries of +500 are left
  // to CompareNodes.
  if ((a.change > 0) != (b.change > 0)) return a.change > 0;
  return CompareNodes(a.node, b.node) < 0;
}
