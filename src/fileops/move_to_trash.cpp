#include "fileops/move_to_trash.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>

#include "fileops/entry_location.h"
#include "platform/trash_entry.h"

namespace {

bool AllDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsTrashFolder(const std::vector<std::string_view>& names, size_t i) {
  const std::string_view name = names[i];
  if (name == "Trash") return true;
  if (name.starts_with(".Trash-") && AllDigits(name.substr(7))) return true;
  return i > 0 && AllDigits(name) && names[i - 1] == ".Trash";
}

std::vector<std::string_view> Components(const EntryLocation& where) {
  std::vector<std::string_view> names;
  std::string_view root = where.root;
  while (!root.empty()) {
    const size_t slash = root.find('/');
    const std::string_view part = root.substr(0, slash);
    if (!part.empty()) names.push_back(part);
    root = slash == std::string_view::npos ? std::string_view() : root.substr(slash + 1);
  }
  for (const std::string& name : where.names) names.push_back(name);
  return names;
}

// The names of `folder` below the read's root; none when it lies outside.
std::optional<std::vector<std::string>> NamesBelowRoot(const std::string& root, const std::string& folder) {
  std::string prefix = root;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  if (folder == root) return std::vector<std::string>{};
  if (!folder.starts_with(prefix)) return std::nullopt;
  std::vector<std::string> names;
  std::string_view rest = std::string_view(folder).substr(prefix.size());
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (!part.empty()) names.emplace_back(part);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  return names;
}

// The path with every link and "." or ".." in it resolved, as far as it
// exists; as given when it cannot be resolved.
std::string Resolved(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string resolved(real);
  free(real);
  return resolved;
}

}  // namespace

bool LiesInTrash(const EntryLocation& where) {
  const std::vector<std::string_view> names = Components(where);
  // files/ itself is not in it: only what lies below.
  for (size_t i = 1; i + 1 < names.size(); ++i)
    if (names[i] == "files" && IsTrashFolder(names, i - 1)) return true;
  return false;
}

TrashMove MoveNodeToTrash(s_flinfo* n, const std::function<bool(s_flinfo*)>& takeOut) {
  TrashMove move;
  const EntryLocation where = LocationOf(n);
  if (LiesInTrash(where)) {
    move.outcome = TrashOutcome::InTrash;
    return move;
  }
  std::string folder;
  if (!MoveEntryToTrash(where, KindOf(n), HomeTrashDirectory(), std::time(nullptr), &folder)) {
    move.error = errno;
    return move;
  }
  move.outcome = takeOut(n) ? TrashOutcome::Moved : TrashOutcome::ModelInconsistent;
  // The home Trash may be named through a link ($HOME or $XDG_DATA_HOME a
  // link into the read): where it lies is decided on the resolved paths.
  move.trashInRead = NamesBelowRoot(Resolved(where.root), Resolved(folder));
  return move;
}
