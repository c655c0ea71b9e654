#include "chart/pie_slices.h"

#include <algorithm>
#include <vector>

#include "model/node.h"
#include "model/ordering.h"

PieEntryArray CollectPieEntries(const s_flinfo* dir) {
  std::vector<s_flinfo*> kept;
  for (s_flinfo* c = FirstChild(dir); c; c = NextSibling(c)) {
    if (IsShown(c) && NodeSize(c) != 0) kept.push_back(c);
  }
  // Only the first ten are kept, so the rest need no order among themselves.
  const size_t n = std::min<size_t>(kept.size(), kPieEntryMax);
  std::partial_sort(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(n), kept.end(),
                    [](const s_flinfo* a, const s_flinfo* b) { return CompareBySize(a, b) < 0; });
  PieEntryArray entries{};
  std::copy_n(kept.begin(), n, entries.begin());
  return entries;
}

// Stops at the first empty place, so a null `node` gives -1 instead of matching that place.
int PieEntryIndex(const PieEntryArray& entries, const s_flinfo* node) {
  for (int i = 0; i < kPieEntryMax && entries[i]; ++i) {
    if (entries[i] == node) return i;
  }
  return -1;
}

int ComputePieSlices(const s_flinfo* dir, const PieEntryArray& entries, PieSliceArray& slices) {
  int n = 0;
  while (n < kPieEntryMax && entries[n]) ++n;
  // Summed without a limit: entries of the largest sizes still share one
  // disc, and the gathered slices cannot overflow.
  long double whole = 0;
  for (const s_flinfo* c = FirstChild(dir); c; c = NextSibling(c))
    whole += static_cast<long double>(NodeSize(c));
  slices = {};
  if (whole == 0) return 0;
  long double otherDirs = 0;
  long double otherFiles = 0;
  // Every child counts here, hidden ones too, so that the shares add up to
  // the directory's contents.
  for (const s_flinfo* c = FirstChild(dir); c; c = NextSibling(c)) {
    const int j = PieEntryIndex(entries, c);
    if (j >= 0) {
      slices[j] = {SliceColors[j], static_cast<long double>(NodeSize(c)) / whole};
    } else if (IsDir(c)) {
      otherDirs += static_cast<long double>(NodeSize(c));
    } else {
      otherFiles += static_cast<long double>(NodeSize(c));
    }
  }
  if (otherDirs != 0) slices[n++] = {kOtherDirsColor, otherDirs / whole};
  if (otherFiles != 0) slices[n++] = {kOtherFilesColor, otherFiles / whole};
  return n;
}
