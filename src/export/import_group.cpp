/*
 * Loads several exports one after another into trees of their own, then hangs them under one Root.
 * Load fills loaded_ and leaves the model alone; MoveIntoModel then takes over each read's arena,
 * adds its totals to the Root's and registers its links. ImportNcduJsonGroup runs both in turn, on
 * a model it has already cleared.
 */
#include "export/import_group.h"

#include <unistd.h>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "model/node.h"
#include "model/saturating.h"

namespace {

// Directories and trailing slashes are dropped: "a/b.json/" gives "b.json", while "/" leaves an
// empty name and so gives "-".
std::string LastComponent(const std::string& file) {
  if (file == "-") return file;
  std::string_view path = file;
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Only a path that names no file ends so; its open fails anyway.
  if (name.empty() || name == "." || name == "..") return "-";
  return std::string(name);
}

// Gives the devices of each read numbers that no other read of the group
// uses, in the order they are met.
class DeviceNumbers {
 public:
  // Forgets the devices but keeps next_ running: device 5 met in two reads becomes 1, then 2, so
  // equal inodes of the two stay apart.
  void NextRead() { known_.clear(); }
  uint64_t For(uint64_t device) {
    for (const auto& [given, number] : known_)
      if (given == device) return number;
    known_.emplace_back(device, next_);
    return next_++;
  }

 private:
  std::vector<std::pair<uint64_t, uint64_t>> known_;
  uint64_t next_ = 1;
};

bool Saturated(const s_flinfo* n) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  return n->totsize() == kMax || n->totclsize() == kMax;
}

}  // namespace

std::vector<std::string> GroupReadNames(std::span<const std::string> files) {
  std::vector<std::string> names;
  std::set<std::string> taken;
  for (const std::string& file : files) {
    const std::string base = LastComponent(file);
    std::string name = base;
    // Each suffix is tried against the names already taken, given ones included: for "a", "a (2)",
    // "a" the third finds both taken and becomes "a (3)".
    for (int n = 2; taken.contains(name); ++n) name = base + " (" + std::to_string(n) + ")";
    taken.insert(name);
    names.push_back(std::move(name));
  }
  return names;
}

std::string GroupRootName(size_t count) { return std::to_string(count) + " ﾌｧｲﾙ"; }

GroupOutcome ImportedGroup::Load(std::span<const std::string> files, const ImportPump& pump,
                                 const std::function<void(size_t)>& starting) {
  loaded_.clear();
  reads_.clear();
  const std::vector<std::string> names = GroupReadNames(files);
  DeviceNumbers devices;
  ApartLoad how;
  // The links must stay with each read, as MoveIntoModel registers them only once the whole group
  // has loaded.
  how.keepLinks = true;
  how.deviceKey = [&devices](uint64_t device) { return devices.For(device); };
  loaded_.resize(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    if (starting) starting(i);
    devices.NextRead();
    how.rootName = names[i];
    SeparateRead& read = loaded_[i];
    const ImportOutcome outcome = files[i] == "-" ? ImportNcduJsonApart(STDIN_FILENO, read, pump, how)
                                                  : ImportNcduJsonFileApart(files[i], read, pump, how);
    if (outcome.result != ImportResult::Ok) {
      // Earlier reads that loaded well go too, so a group is held whole or not at all.
      loaded_.clear();
      reads_.clear();
      return {outcome, i};
    }
    reads_.push_back({names[i], files[i], read.rootPath, read.timestamp});
  }
  return {};
}

void ImportedGroup::MoveIntoModel() {
  InitNode(&Root);
  SetRootName(GroupRootName(loaded_.size()));
  Root.attr = kAttrDirectory;
  bool saturated = false;
  for (SeparateRead& read : loaded_) {
    s_flinfo* top = read.root;
    AdoptArena(std::move(read.arena));
    AppendChild(&Root, top);
    Root.set_totsize(SaturatingAdd(Root.totsize(), top->totsize()));
    Root.set_totclsize(SaturatingAdd(Root.totclsize(), top->totclsize()));
    // Noted for each read because a total already at the limit has lost its true value, and adding
    // it up cannot bring that back.
    saturated = saturated || Saturated(top);
    RegisterCountedLinks(std::move(read.links));
  }
  // A total stopped at the largest count is summed again exactly.
  if (saturated || Saturated(&Root)) RecountTotals(&Root);
  loaded_.clear();
}

GroupOutcome ImportNcduJsonGroup(std::span<const std::string> files, const ImportPump& pump) {
  ClearModel();
  ImportedGroup group;
  const GroupOutcome outcome = group.Load(files, pump);
  if (outcome.outcome.result == ImportResult::Ok) group.MoveIntoModel();
  return outcome;
}
