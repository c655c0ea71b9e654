#include "scan/reader.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/drives.h"
#include "scan/drive_info.h"
#include "scan/file_time.h"

std::atomic<bool> CancelRequested{false};
std::atomic<uint32_t> DirsRead{0};

namespace {

constexpr unsigned kProgressEvery = 10;
// A huge directory checks for Cancel this often while it is being listed.
constexpr unsigned kCancelCheckEvery = 256;
constexpr auto kWaitSlice = std::chrono::milliseconds(30);

double TimeOrNone(bool known, const ListedTime& t) { return known ? FileTimeToDate(t.sec, t.nsec) : 0.0; }

// What every directory of one read shares.
struct ReadScope {
  const s_flinfo* top;
  std::string topPath;  // ends in "/"
  uint64_t device = 0;
  std::vector<std::string> mountPoints;  // sorted, strictly below topPath

  bool IsMountPoint(const std::string& path) const {
    return !mountPoints.empty() && std::binary_search(mountPoints.begin(), mountPoints.end(), path);
  }
};

// Every mount point strictly below `topPath` (which ends in "/"), sorted.
std::vector<std::string> MountPointsBelow(const std::string& topPath) {
  std::vector<std::string> below;
  for (const MountEntry& m : ReadMountTable()) {
    if (m.mountPoint.size() > topPath.size() && m.mountPoint.starts_with(topPath))
      below.push_back(m.mountPoint);
  }
  std::sort(below.begin(), below.end());
  return below;
}

// Whether a directory entry of the directory at `path` is to be entered: not
// when it could not be examined, lies on another device or is a mount point.
bool Enters(const ReadScope& scope, const ListedEntry& e, std::string& path) {
  if (!e.statOk || e.device != scope.device) return false;
  if (scope.mountPoints.empty()) return true;
  const size_t base = path.size();
  path.append(e.name);
  const bool enters = !scope.IsMountPoint(path);
  path.resize(base);
  return enters;
}

// What one thread reuses from directory to directory.
struct ThreadState {
  NodeArena arena;
  std::string path;
  std::vector<const s_flinfo*> chain;
  std::vector<s_flinfo*> subdirs;  // of the directory just listed, in listing order
};

// Puts the directory's path, ending in "/", in ts.path; false when it is too
// long to open. Only directories whose parent could be opened get here, so
// the path is never much longer than that.
bool BuildPath(const ReadScope& scope, const s_flinfo* dir, ThreadState& ts) {
  ts.chain.clear();
  for (const s_flinfo* p = dir; p != scope.top; p = p->parent) ts.chain.push_back(p);
  ts.path.assign(scope.topPath);
  for (auto it = ts.chain.rbegin(); it != ts.chain.rend(); ++it) {
    ts.path.append((*it)->name());
    ts.path.push_back('/');
  }
  return ts.path.size() < PATH_MAX;
}

// Until the listing reports the allocated blocks, whole clusters stand in
// for them.
int64_t WholeClusters(const s_flinfo* n) {
  const int64_t c = EffectiveClusterSize();
  return IsDir(n) ? c : (n->size + c - 1) / c * c;
}

int64_t& TotSize(s_flinfo* d) { return d->Dir()->totsize; }
int64_t& TotClSize(s_flinfo* d) { return d->Dir()->totclsize; }

// Totals are summed up the tree as the walk goes, so that nothing is left to
// do on one thread once the workers are done. While the subdirectories of a
// directory are being read, its clsize counts those not yet complete; the
// one that completes last finishes the directory and carries on upwards.
void Complete(const ReadScope& scope, s_flinfo* d) {
  for (;;) {
    d->clsize = ClusterOccupancy(d);
    if (d == scope.top) return;
    s_flinfo* parent = d->parent;
    std::atomic_ref<int64_t>(TotSize(parent))
        .fetch_add(std::atomic_ref<int64_t>(TotSize(d)).load(), std::memory_order_relaxed);
    std::atomic_ref<int64_t>(TotClSize(parent))
        .fetch_add(std::atomic_ref<int64_t>(TotClSize(d)).load(), std::memory_order_relaxed);
    if (std::atomic_ref<int64_t>(parent->clsize).fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    d = parent;
  }
}

// Enters `dir` unless Cancel came first: counts it, reports every tenth, lists
// it into its child list with every entry's own figures, and leaves in
// ts.subdirs the directories in it that are to be entered.
template <class Report>
void ReadOneDirectory(const ReadScope& scope, s_flinfo* dir, ThreadState& ts, Report&& report) {
  ts.subdirs.clear();
  if (CancelRequested.load(std::memory_order_relaxed)) return;
  const bool pathFits = BuildPath(scope, dir, ts);
  const uint32_t entered = DirsRead.fetch_add(1, std::memory_order_relaxed) + 1;
  if (entered % kProgressEvery == 0) report(ts.path);

  s_flinfo* tail = nullptr;
  int32_t count = 0;
  int64_t total = 0;
  int64_t clusters = ClusterOccupancy(dir);
  if (pathFits) {
    DirectoryListing listing(ts.path.c_str());
    unsigned sinceCheck = 0;
    ListedEntry e;
    while (listing.Next(e)) {
      if (++sinceCheck == kCancelCheckEvery) {
        sinceCheck = 0;
        // The tree of a cancelled read is thrown away: no need to finish.
        if (CancelRequested.load(std::memory_order_relaxed)) break;
      }
      s_flinfo* node = NewNode(ts.arena, e.name, e.isDirectory);
      node->attr = EntryAttributes(e);
      node->size = e.isDirectory ? 0 : EntrySize(e);
      node->ctime = TimeOrNone(e.statOk && e.hasBirthTime, e.birthTime);
      node->atime = TimeOrNone(e.statOk, e.accessTime);
      node->mtime = TimeOrNone(e.statOk, e.writeTime);
      SetAllocated(node, WholeClusters(node));
      node->parent = dir;
      if (tail == nullptr) {
        dir->set_child(node);
      } else {
        tail->next = node;
      }
      tail = node;
      ++count;
      if (!e.isDirectory) {
        total += node->size;
        clusters += ClusterOccupancy(node);
      } else if (Enters(scope, e, ts.path)) {
        ts.subdirs.push_back(node);
      } else {
        node->set_totclsize(node->clsize);
        clusters += node->clsize;
      }
    }
  }
  dir->set_count(count);
  dir->set_totsize(total);
  dir->set_totclsize(clusters);
  if (ts.subdirs.empty()) {
    Complete(scope, dir);
  } else {
    dir->clsize = static_cast<int64_t>(ts.subdirs.size());
  }
}

void HandOver(std::vector<ThreadState>& states) {
  for (ThreadState& ts : states) AdoptArena(std::move(ts.arena));
}

// The plain depth-first walk, on the calling thread.
void WalkSequentially(const ReadScope& scope, s_flinfo* dir, const ReadProgress& progress, ThreadState& ts) {
  std::vector<s_flinfo*> pending{dir};
  auto report = [&progress](const std::string& path) {
    if (progress.update) progress.update(path);
  };
  while (!pending.empty()) {
    s_flinfo* d = pending.back();
    pending.pop_back();
    ReadOneDirectory(scope, d, ts, report);
    pending.insert(pending.end(), ts.subdirs.rbegin(), ts.subdirs.rend());
  }
}

// Directories waiting to be entered, as a stack so that the walk stays close
// to depth first and the pending set small.
class SharedWalk {
 public:
  SharedWalk(const ReadScope& scope, s_flinfo* dir) : scope_(scope), pending_{dir} {}

  void Work(ThreadState& ts) {
    auto report = [this](const std::string& path) {
      std::lock_guard lock(mutex_);
      latestProgress_ = path;
      hasProgress_ = true;
    };
    std::unique_lock lock(mutex_);
    for (;;) {
      while (pending_.empty() && busy_ > 0 && !failed_) {
        ++waiting_;
        workCv_.wait(lock);
        --waiting_;
      }
      if (pending_.empty() || failed_) return;
      s_flinfo* d = pending_.back();
      pending_.pop_back();
      ++busy_;
      lock.unlock();
      bool ok = true;
      try {
        ReadOneDirectory(scope_, d, ts, report);
      } catch (const std::bad_alloc&) {
        ok = false;
      }
      lock.lock();
      --busy_;
      if (ok) {
        try {
          pending_.insert(pending_.end(), ts.subdirs.rbegin(), ts.subdirs.rend());
        } catch (const std::bad_alloc&) {
          ok = false;
        }
      }
      if (!ok) {
        failed_ = true;
        pending_.clear();
      }
      // This worker takes one of them itself.
      const size_t wake = std::min<size_t>(ts.subdirs.empty() ? 0 : ts.subdirs.size() - 1, waiting_);
      for (size_t i = 0; i < wake; ++i) workCv_.notify_one();
      if ((pending_.empty() && busy_ == 0) || failed_) {
        workCv_.notify_all();
        doneCv_.notify_all();
      }
    }
  }

  // Called by the reading thread until every worker has run dry.
  void Wait(const ReadProgress& progress) {
    std::unique_lock lock(mutex_);
    while (!Finished()) {
      doneCv_.wait_for(lock, kWaitSlice);
      const bool update = hasProgress_;
      std::string path;
      if (update) path.swap(latestProgress_);
      hasProgress_ = false;
      lock.unlock();
      if (update && progress.update) {
        progress.update(path);
      } else if (progress.pump) {
        progress.pump();
      }
      lock.lock();
    }
  }

  bool Failed() {
    std::lock_guard lock(mutex_);
    return failed_;
  }

 private:
  bool Finished() const { return (pending_.empty() && busy_ == 0) || (failed_ && busy_ == 0); }

  const ReadScope& scope_;
  std::mutex mutex_;
  std::condition_variable workCv_, doneCv_;
  std::vector<s_flinfo*> pending_;
  unsigned busy_ = 0, waiting_ = 0;
  bool failed_ = false;
  std::string latestProgress_;
  bool hasProgress_ = false;
};

// Returns false when no worker could be started.
bool WalkInParallel(const ReadScope& scope, s_flinfo* dir, const ReadProgress& progress,
                    std::vector<ThreadState>& states) {
  SharedWalk walk(scope, dir);
  std::vector<std::thread> workers;
  workers.reserve(states.size());
  for (ThreadState& ts : states) {
    try {
      workers.emplace_back([&walk, &ts] { walk.Work(ts); });
    } catch (const std::system_error&) {
      break;  // fewer workers, not no read
    }
  }
  if (workers.empty()) return false;
  walk.Wait(progress);
  for (std::thread& t : workers) t.join();
  if (walk.Failed()) throw std::bad_alloc();
  return true;
}

}  // namespace

uint32_t EntryAttributes(const ListedEntry& e) {
  uint32_t attr = 0;
  if (e.isDirectory) {
    attr |= kAttrDirectory;
  } else if (e.isSymlink) {
    attr |= kAttrSymlink;
  } else if (e.isRegular) {
    attr |= kAttrArchive;
  } else {
    attr |= kAttrSystem;
  }
  if (!e.ownerWritable) attr |= kAttrReadOnly;
  if (!e.name.empty() && e.name[0] == '.') attr |= kAttrHidden;
  return attr;
}

unsigned DefaultReaderThreads() {
  // Listing is mostly waiting on the kernel and, on a cold cache, on the disk:
  // more workers than cores keep a drive busy at no cost when it is cached.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp(2 * cores + 4, 8u, 64u);
}

ReadResult ReadDirectory(const std::string& path, s_flinfo* dir, const ReadProgress& progress,
                         unsigned threads) {
  ReadScope scope;
  scope.top = dir;
  scope.topPath = path;
  if (scope.topPath.empty() || scope.topPath.back() != '/') scope.topPath.push_back('/');
  if (!DeviceOf(scope.topPath.c_str(), scope.device)) {
    // Cannot be examined: reads as empty, and is still entered.
    scope.device = UINT64_MAX;
  }
  scope.mountPoints = MountPointsBelow(scope.topPath);

  if (threads == 0) threads = DefaultReaderThreads();
  std::vector<ThreadState> states(threads);
  try {
    if (threads == 1 || !WalkInParallel(scope, dir, progress, states)) {
      WalkSequentially(scope, dir, progress, states.front());
    }
  } catch (const std::bad_alloc&) {
    HandOver(states);
    throw;
  }
  HandOver(states);
  return CancelRequested.load() ? ReadCancelled : ReadOk;
}

ReadResult ReadDrive(const std::string& mountPoint, const ReadProgress& progress, unsigned threads) {
  try {
    InitNode(&Root);
    SetRootName(mountPoint);
    Root.attr = kAttrDirectory;
    if (!QueryDrive(mountPoint)) return ReadDriveError;
    SetAllocated(&Root, WholeClusters(&Root));
    const ReadResult r = ReadDirectory(mountPoint, &Root, progress, threads);
    if (r != ReadOk) {
      ClearModel();
      return r;
    }
    // The walk gave every node its occupancy already, under the cluster
    // options in force; they cannot change while a read runs.
    return ReadOk;
  } catch (const std::bad_alloc&) {
    ClearModel();
    return ReadNoMemory;
  }
}
