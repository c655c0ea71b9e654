/*
 * Groups files by folded extension in a single walk, with a hash index from extension to table
 * position, and sorts the table once the walk is over. The largest files of one kind come from a
 * walk of their own that feeds a Ranker. Both use the same folding and the same ForEachFile, so
 * they agree on what belongs to a kind.
 */
#include "discover/file_kinds.h"

#include <algorithm>
#include <unordered_map>

#include "discover/file_set.h"
#include "model/node.h"
#include "model/ordering.h"
#include "model/saturating.h"

namespace {

void FoldInto(std::string_view extension, std::string& kind) {
  kind.assign(extension);
  for (char& c : kind)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

// The order of a kind's ranking, for its largest file.
bool LargerFile(const s_flinfo* a, const s_flinfo* b) {
  const int64_t x = NodeSize(a), y = NodeSize(b);
  if (x != y) return x > y;
  return CompareNameKeys(a->name(), b->name()) < 0;
}

}  // namespace

std::string KindOf(std::string_view name) {
  std::string kind;
  FoldInto(ExtensionOf(name), kind);
  return kind;
}

KindTable CountKinds(const s_flinfo* top) {
  KindTable table;
  std::unordered_map<std::string, size_t> index;
  std::string kind;
  ForEachFile(top, [&](const s_flinfo* f) {
    FoldInto(ExtensionOf(f->name()), kind);
    auto it = index.find(kind);
    if (it == index.end()) {
      // The index holds positions, not pointers, because push_back may move the kinds; the size
      // before the push is the new kind's place.
      it = index.emplace(kind, table.kinds.size()).first;
      table.kinds.push_back({kind, 0, 0, nullptr});
    }
    FileKind& k = table.kinds[it->second];
    const int64_t size = NodeSize(f);
    ++k.count;
    k.bytes = SaturatingAdd(k.bytes, size);
    // Ties keep the first met, as the ranking does.
    if (k.largest == nullptr || LargerFile(f, k.largest)) k.largest = f;
    ++table.count;
    table.bytes = SaturatingAdd(table.bytes, size);
  });
  // Sorting moves the kinds, so the positions in `index` no longer hold from here on.
  std::sort(table.kinds.begin(), table.kinds.end(), [](const FileKind& a, const FileKind& b) {
    if (a.bytes != b.bytes) return a.bytes > b.bytes;
    return a.extension < b.extension;
  });
  return table;
}

Ranking LargestOfKind(const s_flinfo* top, std::string_view extension, size_t limit) {
  Ranker ranker(limit);
  std::string kind;
  ForEachFile(top, [&](const s_flinfo* f) {
    FoldInto(ExtensionOf(f->name()), kind);
    // The file's kind is folded but `extension` is compared as given: ".jpg" finds a.JPG, ".JPG"
    // finds nothing.
    if (kind == extension) ranker.Offer(f);
  });
  return ranker.Take();
}

double SharePercent(int64_t bytes, int64_t total) {
  return total > 0 ? 100.0 * static_cast<double>(bytes) / static_cast<double>(total) : 0.0;
}
