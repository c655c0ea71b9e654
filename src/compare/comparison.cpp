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
    if (c->name() == name) return IsDir(c) == IsDir(like) ? c : nullptr;
  }
  return nullptr;
}

}  // namespace

ImportOutcome Comparison::Load(const std::string& path, const ImportPump& pump) {
  SeparateRead loaded;
  const ImportOutcome outcome =
      path == "-" ? ImportNcduJsonApart(0, loaded, pump) : ImportNcduJsonFileApart(path, loaded, pump);
  if (outcome.result == ImportResult::Ok) earlier_ = std::move(loaded);
  return outcome;
}

void Comparison::End() { earlier_ = SeparateRead{}; }

const s_flinfo* Comparison::EarlierOf(const s_flinfo* present) const {
  if (!Active() || present == nullptr) return nullptr;
  std::vector<const s_flinfo*> path;
  for (const s_flinfo* n = present; n != &Root; n = n->parent) {
    if (n == nullptr) return nullptr;
    path.push_back(n);
  }
  const s_flinfo* earlier = earlier_.root;
  for (auto it = path.rbegin(); it != path.rend() && earlier != nullptr; ++it)
    earlier = ChildLike(earlier, (*it)->name(), *it);
  return earlier;
}

DirectoryChanges::DirectoryChanges(const Comparison& comparison, const s_flinfo* dir)
    : comparison_(comparison), dir_(dir), earlierDir_(comparison.EarlierOf(dir)) {
  if (earlierDir_ == nullptr) return;
  for (const s_flinfo* c = earlierDir_->child(); c != nullptr; c = c->next)
    earlierChildren_.emplace(c->name(), c);
}

std::optional<int64_t> DirectoryChanges::EarlierSize(const s_flinfo* entry) const {
  const s_flinfo* earlier = nullptr;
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
  return NodeSize(entry) - EarlierSize(entry).value_or(0);
}

std::string ChangeText(int64_t change) {
  if (change == 0) return "0";
  // Both figures are sizes, so the difference never reaches the lowest value.
  const int64_t magnitude = change < 0 ? -change : change;
  return (change < 0 ? "\u2212" : "+") + GroupedNumber(magnitude, 0, SystemLocale());
}

std::string ComparisonStatusText(int64_t timestamp, int64_t change) {
  std::string text = "比較";
  if (timestamp > 0) {
    const std::time_t when = static_cast<std::time_t>(timestamp);
    std::tm local{};
    char buffer[32];
    if (localtime_r(&when, &local) != nullptr &&
        std::strftime(buffer, sizeof buffer, "%Y/%m/%d %H:%M:%S", &local) > 0)
      text += std::string(" ") + buffer;
  }
  return text + "  " + ChangeText(change);
}
