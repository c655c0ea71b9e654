#include "scan/reader.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "model/hard_links.h"
#include "model/tree_builder.h"
#include "scan/drive_info.h"

std::atomic<bool> CancelRequested{false};
std::atomic<uint32_t> DirsRead{0};

namespace {

constexpr unsigned kProgressEvery = 10;
// A huge directory checks for Cancel this often while it is being listed.
constexpr unsigned kCancelCheckEvery = 256;
// A listing's names are examined this many at a time at most, so that what
// a worker holds of them stays small. A batch of kShareFrom or more is
// examined together with idle workers (a large directory would otherwise
// hold up the whole read), a slice of names at a time.
constexpr size_t kNamesAtOnce = 256;
constexpr size_t kSharedSlice = 16;
constexpr size_t kShareFrom = 2 * kSharedSlice;
constexpr auto kWaitSlice = std::chrono::milliseconds(30);
// With no descriptor of its own left to give back, a read still waits this
// often, this long, for a shortage of the whole system to pass.
constexpr int kLastTries = 20;
constexpr auto kLastTryPause = std::chrono::milliseconds(50);
// The longest path that one call opens.
constexpr size_t kLongestPath = PATH_MAX - 1;

FileInstant TimeOrNone(bool known, const ListedTime& t) {
  return known ? FileInstant::FromUnix(t.sec, t.nsec) : FileInstant{};
}

// What every directory of one read shares.
struct ReadScope {
  s_flinfo* top;
  std::string topPath;  // ends in "/"
  TreeBuilder builder;
  DirIdentity id;  // the top's, once it is open
  // Where the top is opened from: by its path, or by a name in a directory
  // already reached, then as `topExpected` says it is.
  int topAt = AT_FDCWD;
  const char* topName = nullptr;
  const DirIdentity* topExpected = nullptr;
  bool topVanished = false;  // written by the one worker that opens the top
};

// Whether a listed directory is to be entered: not when it could not be
// examined, lies on another device or is a mount point (reached through
// another mount than the top).
bool Enters(const ReadScope& scope, const ListedEntry& e) {
  return e.statOk && e.id.device == scope.id.device && e.id.mountId == scope.id.mountId;
}

// An open directory that directories below it are opened relative to, so
// that no path is walked from the top again and none is too long for one
// call. A directory is kept open where the path from the kept one above
// would no longer fit (so one per PATH_MAX bytes of depth at most), and is
// spared while descriptors are plentiful; a spared one is closed again when
// descriptors run short, and what waits on it is opened from its kept one.
struct Anchor {
  const s_flinfo* node;
  int fd;        // -1 once a spared one is given back
  Anchor* kept;  // itself when kept
  size_t refs = 0;
  Anchor* prevSpared = nullptr;
  Anchor* nextSpared = nullptr;
};

// A directory waiting to be entered.
struct Pending {
  s_flinfo* dir;
  Anchor* anchor;         // none for the top, which is opened by its path
  uint64_t inode;         // as it was listed
  size_t bytesBelowKept;  // the length of its path from anchor->kept
};

bool Cancelled() { return CancelRequested.load(std::memory_order_relaxed); }

struct Examined {
  ListedEntry entry;
  Examination examination;
};

// A batch of names that the worker listing them and idle workers
// examine, each taking the next slice until none is left.
struct SharedExamination {
  int dirFd;
  const std::vector<ListedName>& names;
  std::vector<Examined>& examined;
  std::atomic<size_t> next{0};
  unsigned helpers = 0;  // under the walk's lock

  void Run() {
    for (;;) {
      const size_t begin = next.fetch_add(kSharedSlice, std::memory_order_relaxed);
      if (begin >= names.size()) return;
      // The examined names of a cancelled read are not used.
      if (Cancelled()) continue;
      const size_t end = std::min(begin + kSharedSlice, names.size());
      for (size_t i = begin; i < end; ++i)
        examined[i].examination = ExamineListed(dirFd, names[i], examined[i].entry);
    }
  }
};

// What one thread reuses from directory to directory.
struct alignas(64) ThreadState {
  BuildSink sink;
  uint64_t bytes = 0;  // of the files listed
  // sink.tally.entries and bytes after the latest directory, for the
  // reading thread's counts.
  std::atomic<uint64_t> shownEntries{0}, shownBytes{0};
  std::string path;
  std::vector<const s_flinfo*> chain;
  std::vector<ListedName> names;  // of the batch being examined
  std::vector<Pending> subdirs;   // of the directory just listed, in listing order
  // Anchors no longer relied on, closed and freed outside the walk's lock;
  // one directory releases two at most.
  std::vector<Anchor*> released;

  ThreadState() { released.reserve(2); }

  void Dispose() {
    for (Anchor* a : released) {
      if (a->fd >= 0) close(a->fd);
      delete a;
    }
    released.clear();
  }
};

// The path of `dir` from `from`, one of its ancestors.
const char* PathBelow(const s_flinfo* from, const s_flinfo* dir, ThreadState& ts) {
  ts.chain.clear();
  for (const s_flinfo* p = dir; p != from; p = p->parent) ts.chain.push_back(p);
  ts.path.clear();
  for (auto it = ts.chain.rbegin(); it != ts.chain.rend(); ++it) {
    if (!ts.path.empty()) ts.path.push_back('/');
    ts.path.append((*it)->name());
  }
  return ts.path.c_str();
}

// The full path of `dir`, ending in "/", as progress shows it.
std::string ProgressPath(const ReadScope& scope, const s_flinfo* dir) {
  std::vector<const s_flinfo*> chain;
  for (const s_flinfo* p = dir; p != scope.top; p = p->parent) chain.push_back(p);
  std::string path = scope.topPath;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    path.append((*it)->name());
    path.push_back('/');
  }
  return path;
}

// Spared descriptors stay well inside the process's limit, leaving room for
// the workers' own listings and for the rest of the program.
size_t SpareLimit(unsigned workers) {
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1024;
  const rlim_t half = limit.rlim_cur / 2, reserve = rlim_t{workers} + 64;
  return half > reserve ? static_cast<size_t>(std::min<rlim_t>(half - reserve, 4096)) : 0;
}

// The kernel grows a process's descriptor table by doubling it, and each
// time, while the process has several threads, waits out a grace period
// during which every open of the process waits too: a read that spares
// thousands of descriptors stalled on each doubling. Growing the table once,
// to what the read may hold, before its workers start costs that wait at most
// once in the process's life (not at all with one thread). A failure here
// only leaves the table to grow as before.
void ReserveDescriptors(size_t spareLimit, unsigned workers) {
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < 2) return;
  rlim_t highest = rlim_t{spareLimit} + 2 * rlim_t{workers} + 64;
  if (limit.rlim_cur != RLIM_INFINITY) highest = std::min(highest, limit.rlim_cur - 1);
  const int any = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (any < 0) return;
  const int high = fcntl(any, F_DUPFD_CLOEXEC, static_cast<int>(std::min<rlim_t>(highest, INT_MAX)));
  if (high >= 0) close(high);
  close(any);
}

// Directories waiting to be entered, as a stack so that the walk stays close
// to depth first and the pending set small, and the descriptors they are
// opened from. Run by one thread (the plain depth-first walk) or several.
class Walk {
 public:
  enum class Failure { None, NoMemory, NoDescriptor };

  Walk(ReadScope& scope, unsigned workers) : scope_(scope), spareLimit_(SpareLimit(workers)) {
    ReserveDescriptors(spareLimit_, workers);
    pending_.push_back({scope.top, nullptr, 0, 0});
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  // Once every worker is done.
  ~Walk() {
    for (const Pending& p : pending_) Drop(p.anchor);
  }

  // Enters directories until none is left; report(dir) for every tenth
  // directory entered.
  template <class Report>
  void Work(ThreadState& ts, Report&& report) {
    std::unique_lock lock(mutex_);
    for (;;) {
      while (pending_.empty() && busy_ > 0 && failure_ == Failure::None) {
        // Nothing is held open while waiting.
        if (!ts.released.empty()) {
          lock.unlock();
          ts.Dispose();
          lock.lock();
          continue;
        }
        if (!sharing_.empty()) {
          Help(lock);
          continue;
        }
        ++idle_;
        workCv_.wait(lock);
        --idle_;
      }
      if (pending_.empty() || failure_ != Failure::None) break;
      const Pending item = pending_.back();
      pending_.pop_back();
      ++busy_;
      lock.unlock();
      ts.Dispose();
      DirectoryListing listing;
      Failure failed = Failure::None;
      Anchor* own = nullptr;
      try {
        failed = ReadOneDirectory(item, ts, listing, report, lock);
        if (failed == Failure::None && !ts.subdirs.empty()) own = AnchorFor(item, listing);
      } catch (const std::bad_alloc&) {
        failed = Failure::NoMemory;
      }
      const bool closing = listing.fd() >= 0;
      if (closing) listing.Close();
      lock.lock();
      --busy_;
      if (closing) ++closes_;
      if (failed == Failure::None) failed = HandOver(item, own, ts);
      Drop(item.anchor, &ts.released);
      if (failed != Failure::None) Fail(failed);
      // This worker takes one of them itself.
      const size_t wake = std::min<size_t>(ts.subdirs.empty() ? 0 : ts.subdirs.size() - 1, idle_);
      for (size_t i = 0; i < wake; ++i) workCv_.notify_one();
      if (pending_.empty() && busy_ == 0) {
        workCv_.notify_all();
        doneCv_.notify_all();
      }
      if (waitingForDescriptor_ > 0) descriptorCv_.notify_all();
    }
    lock.unlock();
    ts.Dispose();
  }

  // Called by the reading thread while workers run, until they have run dry.
  template <class Counts>
  void Wait(const ReadProgress& progress, Counts&& counts) {
    std::unique_lock lock(mutex_);
    while (!(pending_.empty() && busy_ == 0)) {
      doneCv_.wait_for(lock, kWaitSlice);
      const s_flinfo* shown = std::exchange(latestProgress_, nullptr);
      lock.unlock();
      if (progress.counts) progress.counts(counts());
      if (shown != nullptr && progress.update) {
        progress.update(ProgressPath(scope_, shown));
      } else if (progress.pump) {
        progress.pump();
      }
      lock.lock();
    }
  }

  // Keeps the latest directory to be shown, for Wait.
  void NoteProgress(const s_flinfo* dir) {
    std::lock_guard lock(mutex_);
    latestProgress_ = dir;
  }

  Failure failure() {
    std::lock_guard lock(mutex_);
    return failure_;
  }

 private:
  // Enters item.dir unless Cancel came first: counts it, reports every
  // tenth, lists it into its child list with every entry's own figures, and
  // leaves in ts.subdirs the directories in it that are to be entered (the
  // listing then still open).
  template <class Report>
  Failure ReadOneDirectory(const Pending& item, ThreadState& ts, DirectoryListing& listing, Report& report,
                           std::unique_lock<std::mutex>& lock) {
    ts.subdirs.clear();
    if (Cancelled()) return Failure::None;
    s_flinfo* dir = item.dir;
    const uint32_t entered = DirsRead.fetch_add(1, std::memory_order_relaxed) + 1;
    if (entered % kProgressEvery == 0) report(dir);
    const OpenResult opened = Open(item, ts, listing, lock);
    if (opened == OpenResult::NoDescriptorLeft) return Failure::NoDescriptor;

    OpenListing open = scope_.builder.Open(dir);
    BuildSink& sink = ts.sink;
    bool unexamined = false;
    const auto take = [&](const ListedEntry& e, Examination examination) {
      if (examination == Examination::Vanished) return;
      unexamined |= examination == Examination::Unexamined;
      const bool enters = e.isDirectory && Enters(scope_, e);
      ListedFacts facts;
      facts.name = e.name;
      facts.attr = EntryAttributes(e);
      facts.directory = e.isDirectory;
      facts.enter = enters;
      facts.size = EntrySize(e);
      // A directory that is not entered is another drive's, or a second
      // view of this one: it takes no space here.
      facts.allocated = e.isDirectory && !enters ? 0 : e.allocated;
      if (e.isDirectory && !enters && e.statOk) facts.attr |= kAttrOtherFileSystem;
      facts.linked = e.links > 1;
      facts.linkCount = e.links;
      facts.device = e.id.device;
      facts.inode = e.id.inode;
      s_flinfo* node = scope_.builder.Add(open, sink, facts);
      if (node == nullptr) return;
      SetEntryTimes(node, e);
      if (enters && TreeBuilder::ToEnter(node)) ts.subdirs.push_back({node, nullptr, e.id.inode, 0});
    };
    std::vector<Examined> shared;  // only for a batch examined with other workers
    // The tree of a cancelled read is thrown away: no need to finish.
    while (!Cancelled() && listing.NextNames(ts.names, kNamesAtOnce)) {
      if (ExamineShared(listing.fd(), ts.names, shared, lock)) {
        if (Cancelled()) break;
        for (const Examined& x : shared) take(x.entry, x.examination);
        continue;
      }
      ListedEntry e;
      for (size_t i = 0; i < ts.names.size(); ++i) {
        if ((i + 1) % kCancelCheckEvery == 0 && Cancelled()) break;
        const Examination examination = ExamineListed(listing.fd(), ts.names[i], e);
        take(e, examination);
      }
    }
    if (opened == OpenResult::Unreadable || listing.ReadFailed() || unexamined || open.full)
      dir->attr |= kAttrUnreadable;
    scope_.builder.Close(open, sink);
    ts.bytes += static_cast<uint64_t>(open.size);
    ts.shownEntries.store(sink.tally.entries, std::memory_order_relaxed);
    ts.shownBytes.store(ts.bytes, std::memory_order_relaxed);
    return Failure::None;
  }

  // Examines a batch of names together with the workers that wait
  // for work, when there are enough names and such workers; false, with
  // nothing examined, otherwise.
  bool ExamineShared(int dirFd, const std::vector<ListedName>& names, std::vector<Examined>& examined,
                     std::unique_lock<std::mutex>& lock) {
    if (names.size() < kShareFrom) return false;
    lock.lock();
    if (idle_ == 0 || failure_ != Failure::None) {
      lock.unlock();
      return false;
    }
    examined.resize(names.size());
    SharedExamination job{dirFd, names, examined};
    sharing_.push_back(&job);
    const size_t helpers = std::min<size_t>((names.size() - 1) / kSharedSlice, idle_);
    for (size_t i = 0; i < helpers; ++i) workCv_.notify_one();
    lock.unlock();
    job.Run();
    lock.lock();
    std::erase(sharing_, &job);
    sharedCv_.wait(lock, [&job] { return job.helpers == 0; });
    lock.unlock();
    return true;
  }

  // Takes part in the latest examination shared by a listing worker, then
  // withdraws it: once its names are all taken it needs no more help.
  void Help(std::unique_lock<std::mutex>& lock) {
    SharedExamination* job = sharing_.back();
    ++job->helpers;
    lock.unlock();
    job->Run();
    lock.lock();
    std::erase(sharing_, job);
    if (--job->helpers == 0) sharedCv_.notify_all();
  }

  // Opens item.dir relative to its anchor, waiting for a descriptor while
  // other listings of the read can give one back.
  OpenResult Open(const Pending& item, ThreadState& ts, DirectoryListing& listing,
                  std::unique_lock<std::mutex>& lock) {
    int lastTries = 0;
    for (;;) {
      OpenResult r;
      if (item.anchor == nullptr) {
        int64_t allocated = 0;
        const char* top = scope_.topName != nullptr ? scope_.topName : scope_.topPath.c_str();
        r = listing.Open(scope_.topAt, top, scope_.topExpected, &scope_.id, &allocated);
        if (r == OpenResult::Opened) SetAllocated(item.dir, allocated);
        scope_.topVanished = r == OpenResult::Vanished;
      } else {
        // Spared descriptors are given back only while this worker waits.
        const Anchor* from = item.anchor->fd >= 0 ? item.anchor : item.anchor->kept;
        const DirIdentity expected{scope_.id.device, item.inode, 0};
        r = listing.Open(from->fd, PathBelow(from->node, item.dir, ts), &expected);
      }
      if (r != OpenResult::NoDescriptorLeft) return r;
      lock.lock();
      const bool again = AwaitDescriptor(lock, lastTries);
      lock.unlock();
      if (!again) return r;
    }
  }

  // After an open failed for want of descriptors: waits until another
  // listing of the read is closed, or, once every other worker waits too,
  // gives back the spared descriptors. False when there is nothing left to
  // give back and the last tries are spent.
  bool AwaitDescriptor(std::unique_lock<std::mutex>& lock, int& lastTries) {
    shortage_.store(true, std::memory_order_relaxed);
    if (failure_ != Failure::None) return false;
    if (busy_ - waitingForDescriptor_ > 1) {
      const uint64_t closes = closes_;
      ++waitingForDescriptor_;
      descriptorCv_.notify_all();  // the last one still trying may be the only one left
      descriptorCv_.wait(lock, [&] {
        return closes_ != closes || failure_ != Failure::None || busy_ == waitingForDescriptor_;
      });
      --waitingForDescriptor_;
      return failure_ == Failure::None;
    }
    if (GiveBackSpared()) return true;
    if (lastTries++ == kLastTries) return false;
    lock.unlock();
    std::this_thread::sleep_for(kLastTryPause);
    lock.lock();
    return failure_ == Failure::None;
  }

  // The listed directory's descriptor as the anchor of the directories in
  // it where it is kept or spared; none where they are to be opened from the
  // one it was opened from. Decided without the walk's lock: the count of
  // spared ones may pass the limit by a few.
  Anchor* AnchorFor(const Pending& item, DirectoryListing& listing) {
    const bool keep = item.anchor == nullptr || item.bytesBelowKept + 1 + NAME_MAX > kLongestPath;
    if (!keep &&
        (shortage_.load(std::memory_order_relaxed) || spared_.load(std::memory_order_relaxed) >= spareLimit_))
      return nullptr;
    auto* a = new Anchor{item.dir, -1, nullptr};
    a->fd = listing.Release();
    a->kept = keep ? a : item.anchor->kept;
    return a;
  }

  // Puts the directories just listed on the stack with the anchor they are
  // opened from: `own` (from AnchorFor), or else the one the listed
  // directory was opened from.
  Failure HandOver(const Pending& item, Anchor* own, ThreadState& ts) {
    if (ts.subdirs.empty()) return Failure::None;
    try {
      pending_.reserve(pending_.size() + ts.subdirs.size());
    } catch (const std::bad_alloc&) {
      if (own != nullptr) {
        close(own->fd);
        ++closes_;
        delete own;
      }
      return Failure::NoMemory;
    }
    Anchor* anchor = own != nullptr ? own : item.anchor;
    if (own != nullptr && own->kept != own) {
      ++own->kept->refs;
      LinkSpared(own);
    }
    anchor->refs += ts.subdirs.size();
    const size_t base = anchor->kept == anchor ? 0 : item.bytesBelowKept + 1;
    for (auto it = ts.subdirs.rbegin(); it != ts.subdirs.rend(); ++it) {
      it->anchor = anchor;
      it->bytesBelowKept = base + it->dir->namelen();
      pending_.push_back(*it);
    }
    return Failure::None;
  }

  void LinkSpared(Anchor* a) {
    a->nextSpared = sparedList_;
    if (sparedList_ != nullptr) sparedList_->prevSpared = a;
    sparedList_ = a;
    ++spared_;
  }

  void UnlinkSpared(Anchor* a) {
    if (a->prevSpared != nullptr) {
      a->prevSpared->nextSpared = a->nextSpared;
    } else {
      sparedList_ = a->nextSpared;
    }
    if (a->nextSpared != nullptr) a->nextSpared->prevSpared = a->prevSpared;
    a->prevSpared = a->nextSpared = nullptr;
    --spared_;
  }

  // Only while no other worker uses a descriptor.
  bool GiveBackSpared() {
    if (sparedList_ == nullptr) return false;
    while (Anchor* a = sparedList_) {
      UnlinkSpared(a);
      close(a->fd);
      a->fd = -1;
      ++closes_;
    }
    return true;
  }

  // One reliance on `a` fewer. An anchor no longer relied on goes to
  // `later`, if given, to be closed and freed outside the lock; while a
  // worker waits for a descriptor it is closed at once.
  void Drop(Anchor* a, std::vector<Anchor*>* later = nullptr) {
    while (a != nullptr && --a->refs == 0) {
      Anchor* up = a->kept == a ? nullptr : a->kept;
      if (a->fd >= 0) {
        if (up != nullptr) UnlinkSpared(a);
        if (later == nullptr || waitingForDescriptor_ > 0) {
          close(a->fd);
          a->fd = -1;
          ++closes_;
        }
      }
      if (later != nullptr) {
        later->push_back(a);
      } else {
        delete a;
      }
      a = up;
    }
  }

  void Fail(Failure f) {
    if (failure_ == Failure::None) failure_ = f;
    for (const Pending& p : pending_) Drop(p.anchor);
    pending_.clear();
    workCv_.notify_all();
    doneCv_.notify_all();
    descriptorCv_.notify_all();
  }

  ReadScope& scope_;
  const size_t spareLimit_;
  std::mutex mutex_;
  std::condition_variable workCv_, doneCv_, descriptorCv_, sharedCv_;
  std::vector<Pending> pending_;
  std::vector<SharedExamination*> sharing_;
  unsigned busy_ = 0, idle_ = 0, waitingForDescriptor_ = 0;
  Failure failure_ = Failure::None;
  Anchor* sparedList_ = nullptr;
  // Written under the lock, read without it by AnchorFor.
  std::atomic<size_t> spared_{0};
  std::atomic<bool> shortage_{false};
  uint64_t closes_ = 0;
  const s_flinfo* latestProgress_ = nullptr;
};

void HandOver(std::vector<ThreadState>& states) {
  for (ThreadState& ts : states) AdoptArena(std::move(ts.sink.arena));
}

ReadCounts SumCounts(const std::vector<ThreadState>& states) {
  ReadCounts sum;
  for (const ThreadState& ts : states) {
    sum.entries += ts.shownEntries.load(std::memory_order_relaxed);
    sum.bytes += ts.shownBytes.load(std::memory_order_relaxed);
  }
  return sum;
}

ReadTally SumTallies(const std::vector<ThreadState>& states) {
  ReadTally sum;
  for (const ThreadState& ts : states) {
    sum.entries += ts.sink.tally.entries;
    sum.directories += ts.sink.tally.directories;
  }
  return sum;
}

// Appends every worker's links to `links`, in no particular order: counting
// them once does not depend on it.
void GatherLinks(std::vector<ThreadState>& states, std::vector<LinkedNode>& links) {
  size_t total = links.size();
  for (const ThreadState& ts : states) total += ts.sink.links.size();
  links.reserve(total);
  for (ThreadState& ts : states) {
    links.insert(links.end(), ts.sink.links.begin(), ts.sink.links.end());
    std::vector<LinkedNode>().swap(ts.sink.links);
  }
}

// Returns false when no worker could be started.
bool WalkInParallel(Walk& walk, const ReadProgress& progress, std::vector<ThreadState>& states) {
  std::vector<std::thread> workers;
  workers.reserve(states.size());
  for (ThreadState& ts : states) {
    try {
      workers.emplace_back(
          [&walk, &ts] { walk.Work(ts, [&walk](const s_flinfo* dir) { walk.NoteProgress(dir); }); });
    } catch (const std::system_error&) {
      break;  // fewer workers, not no read
    }
  }
  if (workers.empty()) return false;
  walk.Wait(progress, [&states] { return SumCounts(states); });
  for (std::thread& t : workers) t.join();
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
  // The cores are the ones the program may run on (taskset, a container's
  // CPU set), not all the machine has: more workers than that only contend.
  cpu_set_t allowed;
  const unsigned cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                             ? static_cast<unsigned>(CPU_COUNT(&allowed))
                             : std::thread::hardware_concurrency();
  return std::clamp(2 * std::max(1u, cores) + 4, 8u, 64u);
}

namespace {

ReadResult ReadFromScope(ReadScope& scope, const ReadProgress& progress, unsigned threads,
                         std::vector<LinkedNode>* links, ReadTally* tally) {
  if (scope.topPath.empty() || scope.topPath.back() != '/') scope.topPath.push_back('/');
  if (threads == 0) threads = DefaultReaderThreads();
  std::vector<ThreadState> states(threads);
  Walk::Failure failure;
  {
    Walk walk(scope, threads);
    if (threads == 1 || !WalkInParallel(walk, progress, states)) {
      walk.Work(states.front(), [&](const s_flinfo* d) {
        if (progress.counts) progress.counts(SumCounts(states));
        if (progress.update) progress.update(ProgressPath(scope, d));
      });
    }
    failure = walk.failure();
  }
  HandOver(states);
  if (failure == Walk::Failure::NoMemory) throw std::bad_alloc();
  if (links != nullptr) GatherLinks(states, *links);
  if (tally != nullptr) *tally = SumTallies(states);
  if (failure == Walk::Failure::NoDescriptor) return ReadDriveError;
  return CancelRequested.load() ? ReadCancelled : ReadOk;
}

}  // namespace

ReadResult ReadDirectory(const std::string& path, s_flinfo* dir, const ReadProgress& progress,
                         unsigned threads, std::vector<LinkedNode>* links, ReadTally* tally,
                         const EntryFilter* filter) {
  ReadScope scope{dir, path, TreeBuilder(dir, links != nullptr, filter), {}};
  return ReadFromScope(scope, progress, threads, links, tally);
}

std::optional<ReadResult> ReadDirectoryAt(int atFd, const char* name, const DirIdentity& expected,
                                          const std::string& path, s_flinfo* dir,
                                          const ReadProgress& progress, unsigned threads,
                                          std::vector<LinkedNode>* links, ReadTally* tally,
                                          const EntryFilter* filter) {
  ReadScope scope{dir, path, TreeBuilder(dir, links != nullptr, filter), {}, atFd, name, &expected};
  const ReadResult result = ReadFromScope(scope, progress, threads, links, tally);
  if (scope.topVanished) return std::nullopt;
  return result;
}

void SetEntryTimes(s_flinfo* node, const ListedEntry& e) {
  node->set_times(TimeOrNone(e.statOk && e.hasBirthTime, e.birthTime), TimeOrNone(e.statOk, e.accessTime),
                  TimeOrNone(e.statOk, e.writeTime));
}

ReadResult ReadDrive(const std::string& mountPoint, const ReadProgress& progress, unsigned threads,
                     ReadTally* tally, const EntryFilter* filter) {
  try {
    InitNode(&Root);
    SetRootName(mountPoint);
    Root.attr = kAttrDirectory;
    if (!QueryDrive(mountPoint)) return ReadDriveError;
    std::vector<LinkedNode> links;
    const ReadResult r = ReadDirectory(mountPoint, &Root, progress, threads, &links, tally, filter);
    if (r != ReadOk) {
      ClearModel();
      return r;
    }
    // The window is kept alive and Cancel heard while the links are counted.
    const KeepGoing keepGoing = [&progress] {
      if (progress.pump) progress.pump();
      return !CancelRequested.load(std::memory_order_relaxed);
    };
    if (!CountLinksOnce(std::move(links), keepGoing)) {
      ClearModel();
      return ReadCancelled;
    }
    // The walk gave every node its occupancy already, under the cluster
    // options in force; they cannot change while a read runs.
    return ReadOk;
  } catch (const std::bad_alloc&) {
    ClearModel();
    return ReadNoMemory;
  }
}
