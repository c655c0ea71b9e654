/*
 * Owns the life of the tree shown: loads it, reads parts of it again, removes nodes and tells the
 * observers around each change. An operation first checks busy_, and the long ones hold a
 * BusyScope, so a call made from a progress or pump callback is refused instead of touching a tree
 * in flux. Partial reads build a detached node first and link it through Replace only once it is
 * complete, so a failure leaves the old subtree alone. The counts are updated in step with each
 * change of the links.
 */
#include "document/document.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "document/other_names.h"
#include "fileops/entry_location.h"
#include "model/hard_links.h"
#include "model/node.h"
#include "model/node_insert.h"
#include "platform/reach_entry.h"
#include "scan/exclude_filter.h"
#include "scan/read_root.h"

namespace {

// How long the user interface waits for an import between two pumps.
constexpr std::chrono::milliseconds kPumpSlice{20};

// Runs `load` on a worker, so that standard input or a FIFO waiting for its
// writer never holds this thread; `pump` runs here meanwhile, and a cancel
// reaches the worker through CancelRequested.
template <class Load>
auto OnWorker(Load&& load, const ImportPump& pump) {
  // The result type must be default-constructible and movable, as the worker moves its result in
  // here.
  decltype(load()) outcome;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::thread worker([&] {
    auto result = load();
    // The lock is taken only after the load is over; held during it, it would block the loop below
    // and stop the pump.
    const std::lock_guard lock(mutex);
    outcome = std::move(result);
    done = true;
    finished.notify_one();
  });
  // The lock is released around pump(), which may take long or call back into the document. The
  // wait ends early once done is set, so a finished load isn't held up for the rest of the slice.
  for (std::unique_lock lock(mutex); !done;) {
    lock.unlock();
    if (pump) pump();
    lock.lock();
    finished.wait_for(lock, kPumpSlice, [&] { return done; });
  }
  // The worker uses this function's locals by reference, so it must have ended before they go.
  worker.join();
  return outcome;
}

}  // namespace

// Scopes must not be nested: busy_ is a flag and not a count, so the end of an inner scope would
// also end the outer one.
Document::BusyScope::BusyScope(Document& document) : document_(document) { document_.SetBusy(true); }
Document::BusyScope::~BusyScope() { document_.SetBusy(false); }

void Document::AddObserver(DocumentObserver* observer) { observers_.push_back(observer); }

void Document::RemoveObserver(DocumentObserver* observer) { std::erase(observers_, observer); }

template <typename Event>
void Document::Tell(Event event) {
  // An observer may leave while it is told.
  const std::vector<DocumentObserver*> observers = observers_;
  // Walks a copy, since RemoveObserver may change the list meanwhile, and looks each one up again,
  // so that one which has left, and may be destroyed, isn't called. One that joins during the
  // telling first hears the next event.
  for (DocumentObserver* observer : observers) {
    if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end()) event(*observer);
  }
}

void Document::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  Tell([busy](DocumentObserver& o) { o.BusyChanged(busy); });
}

// The generation is compared before the node is read, because a reset may have freed it. The climb
// then checks at each level that the parent still lists the node among its children: a removed
// node stays readable, so its own parent pointer proves nothing. The Root itself stands at once.
bool Document::Stands(const s_flinfo* node, uint64_t generation) const {
  if (node == nullptr || generation != generation_) return false;
  for (const s_flinfo* n = node; n != &Root; n = n->parent) {
    const s_flinfo* parent = n->parent;
    if (parent == nullptr) return false;
    const s_flinfo* c = parent->child();
    while (c != nullptr && c != n) c = c->next;
    if (c == nullptr) return false;
  }
  return true;
}

void Document::ResetTree() {
  // Observers must let go of their nodes before ClearModel frees them.
  Tell([](DocumentObserver& o) { o.DocumentAboutToReset(); });
  ClearModel();
  counts_.Clear();
  origin_ = ReadOrigin::None;
  source_.clear();
  sourceTime_ = 0;
  groupReads_.clear();
  // Raised before DocumentReset is told, so that nodes the observers take from then on carry the
  // new generation.
  ++generation_;
  Tell([](DocumentObserver& o) { o.DocumentReset(); });
}

std::optional<ReadResult> Document::Read(const std::string& path, ReadOrigin origin, bool there,
                                         const ReadProgress& progress) {
  if (busy_) return std::nullopt;
  BusyScope busy(*this);
  // Set before the reset, so that observers told of the emptied tree can already see what is being
  // loaded.
  loading_ = origin;
  ResetTree();
  RememberReadRoot(path);
  const std::unique_ptr<ExcludeFilter> filter = RunExclusionFilter(path, &Root);
  // The entries include the directories: 120 entries with 20 directories among them are remembered
  // as 100 files and 20 directories.
  ReadTally tally;
  const ReadResult result = there ? ReadDrive(path, progress, 0, &tally, filter.get()) : ReadDriveError;
  // Counted on the way: the Root's counts need no walk of the whole tree.
  if (result == ReadOk)
    counts_.Remember(&Root, {int64_t(tally.entries - tally.directories), int64_t(tally.directories)});
  EndLoading(result == ReadOk ? origin : ReadOrigin::None, path);
  return result;
}

std::optional<ImportOutcome> Document::Import(const std::string& path, const ImportPump& pump) {
  if (busy_) return std::nullopt;
  BusyScope busy(*this);
  loading_ = ReadOrigin::Import;
  ResetTree();
  // Nothing else touches the tree while busy.
  const ImportOutcome outcome = OnWorker(
      [&path] { return path == "-" ? ImportNcduJson(STDIN_FILENO) : ImportNcduJsonFile(path); }, pump);
  // Set before EndLoading, whose DocumentReset is the observers' cue to read it.
  sourceTime_ = outcome.result == ImportResult::Ok ? outcome.timestamp : 0;
  EndLoading(outcome.result == ImportResult::Ok ? ReadOrigin::Import : ReadOrigin::None, path);
  return outcome;
}

std::optional<GroupOutcome> Document::ImportGroup(const std::vector<std::string>& paths,
                                                  const ImportPump& pump) {
  if (busy_) return std::nullopt;
  BusyScope busy(*this);
  loading_ = ReadOrigin::Import;
  ImportedGroup group;
  // The worker updates this place while the pump on the calling thread may read it, which is why
  // it is atomic.
  groupFileLoading_ = 0;
  const GroupOutcome outcome = OnWorker(
      [&] { return group.Load(paths, {}, [this](size_t file) { groupFileLoading_ = file; }); }, pump);
  if (outcome.outcome.result != ImportResult::Ok) {
    // The tree shown stays, and nothing was told.
    loading_ = ReadOrigin::None;
    return outcome;
  }
  // The reset has to come between the load and the move: earlier it would lose the shown tree when
  // a file fails, later it would free the tree just moved in. It also clears groupReads_, so the
  // reads are stored after it.
  ResetTree();
  group.MoveIntoModel();
  groupReads_ = group.Reads();
  EndLoading(ReadOrigin::Import, {});
  return outcome;
}

const GroupRead* Document::GroupReadOf(const s_flinfo* node) const {
  if (groupReads_.empty() || node == nullptr || node == &Root) return nullptr;
  // Climbs to the child of the Root above the node, whose name identifies the read: for a file at
  // host1/etc/fstab that is host1. A null parent on the way means that the node isn't linked.
  while (node->parent != &Root) {
    node = node->parent;
    if (node == nullptr) return nullptr;
  }
  for (const GroupRead& read : groupReads_)
    if (read.name == node->name()) return &read;
  return nullptr;
}

void Document::EndLoading(ReadOrigin origin, const std::string& source) {
  loading_ = ReadOrigin::None;
  origin_ = origin;
  // After a failure source_ stays as ResetTree left it, empty.
  if (origin != ReadOrigin::None) source_ = source;
  Tell([](DocumentObserver& o) { o.DocumentReset(); });
}

namespace {

// As a fresh read lists a directory that another mount covers: not entered,
// no space of its own, the times of the mounted root.
void EmptyAsMountPoint(s_flinfo* dir, s_flinfo* fresh, const ListedEntry& now, SubtreeCounts& counts) {
  fresh->attr = kAttrDirectory;
  RecomputeOccupancy(fresh);
  // The fresh node has no children, so the swap empties the directory while its own node, and
  // pointers to it, stay valid.
  counts.Relisting(dir, [&] {
    ReplaceChildren(dir, fresh, {});
    dir->attr |= kAttrOtherFileSystem;
  });
  SetEntryTimes(dir, now);
}

// The file that stands where the directory was takes its place at the end
// of the listing, as a fresh read of the parent would show it.
void TurnIntoFile(s_flinfo* dir, s_flinfo* file, const ListedEntry& now, SubtreeCounts& counts) {
  // Kept before the removal, which unlinks the directory from it.
  s_flinfo* parent = dir->parent;
  file->attr = EntryAttributes(now);
  file->size = EntrySize(now);
  SetAllocated(file, now.allocated);
  SetEntryTimes(file, now);
  // The counts must see the subtree while it is still linked; the file is counted only once it is
  // in place.
  counts.Removing(dir);
  RemoveSubtree(dir);
  std::vector<LinkedNode> links;
  // A file with a single name needs no link record, so the list stays empty for it.
  if (now.links > 1) {
    links.push_back({now.id.device, now.id.inode, file, now.links});
    AddOtherNames(links, nullptr);
  }
  InsertNode(parent, file, links);
  counts.Inserted(file);
}

}  // namespace

// Looks at the disk first and then picks the change that brings the tree in line. A case that
// leaves the switch by break means the directory is no longer there, and it is taken out; the Root
// can't be, so for it that is a DriveError.
ReadAgainResult Document::ReadAgain(s_flinfo* dir, const ReadProgress& progress) {
  if (busy_ || Imported()) return ReadAgainResult::Refused;
  ReachedEntry there;
  ReachEntry(LocationOf(dir), there);
  const bool root = dir == &Root;
  // What takes the directory's place, made before anything changes.
  s_flinfo* replacement = nullptr;
  // Only a mount point or a file in the directory's place needs this node. Running out of memory
  // here leaves the tree untouched.
  try {
    if (!root && (there.kind == ReachedKind::MountPoint || there.kind == ReachedKind::Other))
      replacement = NewNode(ModelArena(), dir->name(), there.kind == ReachedKind::MountPoint);
  } catch (const std::bad_alloc&) {
    return ReadAgainResult::NoMemory;
  }
  switch (there.kind) {
    case ReachedKind::Directory: {
      const std::optional<ReadAgainResult> listed = ListAgain(dir, there, progress);
      if (listed) return *listed;
      break;  // swapped for another directory between the look and the read
    }
    case ReachedKind::Gone: break;
    case ReachedKind::Failed: return ReadAgainResult::DriveError;
    case ReachedKind::MountPoint:
      if (root) return ReadAgainResult::DriveError;
      return Replace(dir, [&] { EmptyAsMountPoint(dir, replacement, there.entry, counts_); });
    case ReachedKind::Other:
      if (root) return ReadAgainResult::DriveError;
      // The parent is announced and not the directory, whose node goes away during the change.
      return Replace(dir->parent, [&] { TurnIntoFile(dir, replacement, there.entry, counts_); });
  }
  if (root) return ReadAgainResult::DriveError;
  // ListAgain's BusyScope has ended by now; TakeOut would refuse while busy.
  TakeOut(dir);
  return ReadAgainResult::Gone;
}

std::optional<ReadAgainResult> Document::ListAgain(s_flinfo* dir, const ReachedEntry& there,
                                                   const ReadProgress& progress) {
  // Held until the new children are linked, so neither the progress callback nor an observer can
  // change the tree in between.
  BusyScope busy(*this);
  std::vector<LinkedNode> links;
  std::optional<ReadResult> result;
  s_flinfo* fresh = nullptr;
  try {
    fresh = NewNode(ModelArena(), dir->name(), true);
    fresh->attr = kAttrDirectory;
    const std::string path = NodeFullPath(dir, true);
    const std::unique_ptr<ExcludeFilter> filter = RunExclusionFilter(path, fresh);
    // Passing on the identity found by the look lets the read notice that another directory has
    // taken the name since; the result is then empty.
    result = ReadDirectoryAt(there.at.get(), there.name.c_str(), there.entry.id, path, fresh, progress, 0,
                             &links, nullptr, filter.get());
  } catch (const std::bad_alloc&) {
    result = ReadNoMemory;
  }
  if (!result) return std::nullopt;
  switch (*result) {
    case ReadOk: break;
    case ReadDriveError: return ReadAgainResult::DriveError;
    case ReadNoMemory: return ReadAgainResult::NoMemory;
    case ReadCancelled: return ReadAgainResult::Cancelled;
  }
  AddOtherNames(links, dir);
  // Only the children are exchanged. The directory's own node stays, so pointers to it remain
  // valid, while those to its old descendants must be dropped at the first event.
  Replace(dir, [&] {
    counts_.Relisting(dir, [&] {
      ReplaceChildren(dir, fresh, links);
      dir->attr &= ~kAttrOtherFileSystem;
    });
    // Once a mount point, it kept the mounted root's inode until now.
    if (dir != &Root) dir->set_dirInode(there.entry.id.inode);
  });
  return ReadAgainResult::Replaced;
}

ReadAgainResult Document::ReadAgainBelow(const std::vector<std::string>& names,
                                         const ReadProgress& progress) {
  if (busy_ || Imported()) return ReadAgainResult::Refused;
  // With no names the loop is skipped and the whole tree is read again from the Root.
  s_flinfo* dir = &Root;
  for (const std::string& name : names) {
    s_flinfo* c = dir->child();
    while (c != nullptr && (c->name() != name || !IsDir(c))) c = c->next;
    // Reading the first missing directory brings in what lies below it, so the remaining names
    // need no look. For a/b/c with b missing, b is read as new into a, and c comes with it.
    if (c == nullptr) return ReadNew(dir, name, progress);
    dir = c;
  }
  return ReadAgain(dir, progress);
}

ReadAgainResult Document::ReadNew(s_flinfo* parent, const std::string& name, const ReadProgress& progress) {
  EntryLocation where = LocationOf(parent);
  where.names.push_back(name);
  std::string path = NodeFullPath(parent, true);
  // A parent of "/" already ends in a slash and gives "/usr"; "/srv" needs one added to give
  // "/srv/data".
  if (path.empty() || path.back() != '/') path += '/';
  ReachedEntry there;
  ReachEntry(where, there);
  if (there.kind == ReachedKind::Failed) return ReadAgainResult::DriveError;
  if (there.kind != ReachedKind::Directory) return ReadAgainResult::Gone;
  BusyScope busy(*this);
  std::vector<LinkedNode> links;
  std::optional<ReadResult> result;
  s_flinfo* fresh = nullptr;
  try {
    fresh = NewNode(ModelArena(), name, true);
    // No earlier node exists to keep these from, so attributes, inode and times come from the
    // entry just found.
    fresh->attr = EntryAttributes(there.entry);
    fresh->set_dirInode(there.entry.id.inode);
    SetEntryTimes(fresh, there.entry);
    result = ReadDirectoryAt(there.at.get(), there.name.c_str(), there.entry.id, path + name, fresh, progress,
                             0, &links);
  } catch (const std::bad_alloc&) {
    result = ReadNoMemory;
  }
  if (!result) return ReadAgainResult::Gone;
  switch (*result) {
    case ReadOk: break;
    case ReadDriveError: return ReadAgainResult::DriveError;
    case ReadNoMemory: return ReadAgainResult::NoMemory;
    case ReadCancelled: return ReadAgainResult::Cancelled;
  }
  AddOtherNames(links, nullptr);
  // The new directory is linked only after a complete read. Observers hear of it as a change of
  // the parent's children, though the other children stay as they are.
  return Replace(parent, [&] {
    InsertNode(parent, fresh, links);
    counts_.Inserted(fresh);
  });
}

// The change runs between the two events and must leave `dir` itself in the tree, as the second
// event names it again.
ReadAgainResult Document::Replace(s_flinfo* dir, const std::function<void()>& change) {
  Tell([dir](DocumentObserver& o) { o.ChildrenAboutToBeReplaced(dir); });
  change();
  Tell([dir](DocumentObserver& o) { o.ChildrenReplaced(dir); });
  return ReadAgainResult::Replaced;
}

bool Document::TakeOut(s_flinfo* node) {
  if (busy_ || node == nullptr || node == &Root) return false;
  // The second event names the parent, as the node is no longer linked by then.
  s_flinfo* parent = node->parent;
  Tell([node](DocumentObserver& o) { o.SubtreeAboutToBeRemoved(node); });
  counts_.Removing(node);
  const bool consistent = RemoveSubtree(node);
  Tell([parent](DocumentObserver& o) { o.SubtreeRemoved(parent); });
  return consistent;
}

bool Document::ChangeOptions(OptionChange kind, const std::function<void()>& change) {
  if (busy_) return false;
  if (change) change();
  // Done before the observers are told, so that they read the new occupancies.
  if (kind == OptionChange::Occupancy) RecomputeOccupancy(&Root);
  Tell([](DocumentObserver& o) { o.OptionsChanged(); });
  return true;
}

std::optional<ImportOutcome> Document::Compare(const std::string& path, const ImportPump& pump) {
  if (busy_) return std::nullopt;
  std::optional<ImportOutcome> outcome;
  {
    BusyScope busy(*this);
    outcome = comparison_.Load(path, pump);
  }
  // Told after the scope above has ended: observers hear BusyChanged(false) first and may change
  // the document from this event. A failed load isn't announced.
  if (outcome->result == ImportResult::Ok) Tell([](DocumentObserver& o) { o.ComparisonChanged(); });
  return outcome;
}

bool Document::EndComparison() {
  if (busy_ || !comparison_.Active()) return false;
  comparison_.End();
  Tell([](DocumentObserver& o) { o.ComparisonChanged(); });
  return true;
}

bool Document::Clear() {
  if (busy_) return false;
  ResetTree();
  return true;
}
