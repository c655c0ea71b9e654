/*
 * Matches present entries with those of an earlier read by walking names down from both roots.
 * Comparison holds the earlier tree and does the walk for a single node; EarlierIndex remembers
 * the match of each directory it passes, for lookups across the tree; DirectoryChanges maps one
 * directory's earlier children up front. The two helpers keep pointers into the earlier tree, so
 * they must be built after Load and dropped before the next Load or End.
 */
#include "compare/comparison.h"

#include <ctime>
#include <vector>

#include "model/node.h"
#include "model/text_format.h"

namespace {

// The child of `dir` named `name` of the same kind as `like`, the first
// where names repeat.
const s_flinfo* ChildLike(const s_flinfo* dir, std::string_view name, const s_flinfo* like) {
  for (const s_flinfo* c = dir->child(); c != nullptr; c = c->next) {
    // The first entry of that name decides: if its kind differs, the search ends with no match.
    if (c->name() == name) return IsDir(c) == IsDir(like) ? c : nullptr;
  }
  return nullptr;
}

// Up to this many entries a directory's earlier entries are searched one by
// one: cheaper than indexing them.
constexpr size_t kScannedEntries = 16;

}  // namespace

ImportOutcome Comparison::Load(const std::string& path, const ImportPump& pump) {
  SeparateRead loaded;
  const ImportOutcome outcome =
      path == "-" ? ImportNcduJsonApart(0, loaded, pump) : ImportNcduJsonFileApart(path, loaded, pump);
  // Loaded into a local first, so a failed import leaves earlier_ untouched.
  if (outcome.result == ImportResult::Ok) earlier_ = std::move(loaded);
  return outcome;
}

// An empty read has a null root, which makes Active() false.
void Comparison::End() { earlier_ = SeparateRead{}; }

const s_flinfo* Comparison::EarlierOf(const s_flinfo* present) const {
  if (!Active() || present == nullptr) return nullptr;
  std::vector<const s_flinfo*> path;
  for (const s_flinfo* n = present; n != &Root; n = n->parent) {
    // The climb left the tree without meeting Root, so the node is not part of the model.
    if (n == nullptr) return nullptr;
    path.push_back(n);
  }
  const s_flinfo* earlier = earlier_.root;
  // The path was collected from the bottom up and is walked in reverse: for a/b it holds b, a, and
  // a is looked up first. The kind is checked at each step, so a directory that used to be a file
  // ends the walk.
  for (auto it = path.rbegin(); it != path.rend() && earlier != nullptr; ++it)
    earlier = ChildLike(earlier, (*it)->name(), *it);
  return earlier;
}

const s_flinfo* EarlierIndex::EarlierOf(const s_flinfo* present) {
  if (!comparison_.Active() || present == nullptr) return nullptr;
  // The Root has no parent directory to look it up in.
  if (present == &Root) return comparison_.EarlierOf(&Root);
  if (present->parent == nullptr) return nullptr;
  return DirectoryOf(present->parent).Find(present->name(), present);
}

const s_flinfo* EarlierIndex::Directory::Find(std::string_view name, const s_flinfo* like) const {
  if (earlier == nullptr) return nullptr;
  // An empty index means a directory of at most 16 entries, which is searched directly with the
  // same result.
  if (entries.empty()) return ChildLike(earlier, name, like);
  const auto found = entries.find(name);
  return found != entries.end() && IsDir(found->second) == IsDir(like) ? found->second : nullptr;
}

const EarlierIndex::Directory& EarlierIndex::DirectoryOf(const s_flinfo* dir) {
  if (const auto found = directories_.find(dir); found != directories_.end()) return found->second;
  // The directories up to one indexed already, or the top; indexed from there down.
  std::vector<const s_flinfo*> chain;
  // With the Root and a indexed, a request for a/b/c collects c and b, then stops at a.
  for (const s_flinfo* n = dir; n != nullptr && !directories_.contains(n); n = n->parent) {
    chain.push_back(n);
    if (n == &Root) break;
  }
  // Parents go first, because at() below throws for a parent that is not indexed yet.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const s_flinfo* n = *it;
    Directory d;
    if (n == &Root) {
      d.earlier = comparison_.EarlierOf(&Root);
    } else if (n->parent != nullptr) {
      d.earlier = directories_.at(n->parent).Find(n->name(), n);
    }
    if (d.earlier != nullptr) {
      size_t count = 0;
      // Counting stops at 17, enough to choose the index without walking a huge directory twice.
      for (const s_flinfo* c = d.earlier->child(); c != nullptr && count <= kScannedEntries; c = c->next)
        ++count;
      if (count > kScannedEntries) {
        // emplace keeps the first entry of a repeated name, the one ChildLike would find.
        for (const s_flinfo* c = d.earlier->child(); c != nullptr; c = c->next)
          d.entries.emplace(c->name(), c);
      }
    }
    directories_.emplace(n, std::move(d));
  }
  return directories_.at(dir);
}

DirectoryChanges::DirectoryChanges(const Comparison& comparison, const s_flinfo* dir)
    : comparison_(comparison), dir_(dir), earlierDir_(comparison.EarlierOf(dir)) {
  if (earlierDir_ == nullptr) return;
  for (const s_flinfo* c = earlierDir_->child(); c != nullptr; c = c->next)
    earlierChildren_.emplace(c->name(), c);
}

std::optional<int64_t> DirectoryChanges::EarlierSize(const s_flinfo* entry) const {
  const s_flinfo* earlier = nullptr;
  // Direct entries are answered from the map; anything else, such as a directory above, takes the
  // full walk from the root.
  if (entry != nullptr && entry->parent == dir_ && entry != &Root) {
    const auto found = earlierChildren_.find(entry->name());
    if (found != earlierChildren_.end() && IsDir(found->second) == IsDir(entry)) earlier = found->second;
  } else {
    earlier = entry == dir_ ? earlierDir_ : comparison_.EarlierOf(entry);
  }
  if (earlier == nullptr) return std::nullopt;
  return NodeSize(earlier);
}

int64_t DirectoryChanges::Change(const s_flinfo* entry) const {
  // An entry that grew from 300 to 1,000 gives 700; a new one of 1,000 gives 1,000.
  return NodeSize(entry) - EarlierSize(entry).value_or(0);
}

std::string ChangeText(int64_t change) {
  if (change == 0) return "0";
  // Both figures are sizes, so the difference never reaches the lowest value.
  const int64_t magnitude = change < 0 ? -change : change;
  // The magnitude is formatted without a sign because the minus used here is U+2212, not the ASCII
  // one: -5 becomes "−5".
  return (change < 0 ? "\u2212" : "+") + GroupedNumber(magnitude, 0, SystemLocale());
}

std::string ComparisonStatusText(int64_t timestamp, int64_t change) {
  std::string text = "比較";
  if (timestamp > 0) {
    const std::time_t when = static_cast<std::time_t>(timestamp);
    std::tm local{};
    char buffer[32];
    // If the conversion or the formatting fails, the time is left out and the change still shown.
    if (localtime_r(&when, &local) != nullptr &&
        std::strftime(buffer, sizeof buffer, "%Y/%m/%d %H:%M:%S", &local) > 0)
      text += std::string(" ") + buffer;
  }
  return text + "  " + ChangeText(change);
}
