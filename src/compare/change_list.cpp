#include "compare/change_list.h"

#include <algorithm>
#include <tuple>

#include "model/node.h"

namespace {

// `n`'s path below the root of its tree, after `rootName`.
std::string PathBelow(const s_flinfo* n, std::string_view rootName) {
  std::vector<const s_flinfo*> chain;
  for (const s_flinfo* p = n; p->parent != nullptr; p = p->parent) chain.push_back(p);
  std::string path(rootName);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (path.empty() || path.back() != '/') path += '/';
    path += (*it)->name();
  }
  if (IsDir(n) && (path.empty() || path.back() != '/')) path += '/';
  return path;
}

EntryChange ChangeOf(const EntryPair& pair) {
  EntryChange c;
  if (pair.earlier == nullptr) {
    c.state = ChangeState::New;
  } else if (pair.present == nullptr) {
    c.state = ChangeState::Gone;
  } else {
    // A directory and a file are told apart, a file and a symbolic link are
    // not: an export without modes (ncdu's without -e) does not say which
    // files are links, and a read does.
    c.state = IsDir(pair.earlier) == IsDir(pair.present) ? ChangeState::Changed : ChangeState::Replaced;
  }
  c.earlier = pair.earlier != nullptr ? NodeSize(pair.earlier) : 0;
  c.present = pair.present != nullptr ? NodeSize(pair.present) : 0;
  // Figures are never negative, so the difference fits.
  c.change = c.present - c.earlier;
  return c;
}

int64_t Magnitude(int64_t change) { return change < 0 ? -change : change; }

}  // namespace

ChangeList ListChanges(const s_flinfo* earlierTop, const s_flinfo& presentTop, int64_t minChange) {
  ChangeList list;
  const s_flinfo* presentRoot = &presentTop;
  while (presentRoot->parent != nullptr) presentRoot = presentRoot->parent;
  const std::string_view rootName = presentRoot->name();
  const EntryPair top{earlierTop, &presentTop};
  ForEachEntryPair(top, [&](const EntryPair& pair) {
    EntryChange c = ChangeOf(pair);
    switch (c.state) {
      case ChangeState::Changed:
        if (c.change == 0) return;
        ++list.changedCount;
        break;
      case ChangeState::New: ++list.newCount; break;
      case ChangeState::Gone: ++list.goneCount; break;
      case ChangeState::Replaced: ++list.replacedCount; break;
    }
    if (Magnitude(c.change) < minChange) return;
    c.path = PathBelow(pair.present != nullptr ? pair.present : pair.earlier, rootName);
    list.entries.push_back(std::move(c));
  });
  std::sort(list.entries.begin(), list.entries.end(), [](const EntryChange& a, const EntryChange& b) {
    return std::tuple(Magnitude(b.change), std::string_view(a.path)) <
           std::tuple(Magnitude(a.change), std::string_view(b.path));
  });
  list.total = ChangeOf(top);
  list.total.path = PathBelow(&presentTop, rootName);
  return list;
}
