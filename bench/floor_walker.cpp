// The physical floor of a read: floor_walker DIR [--threads N]
//
// Parallel, one getdents64 pass per directory and one fstatat per entry,
// summing sizes only, building no tree. Stays on DIR's file system.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux_dirent.h"

namespace {

// Worker threads share one stack of directory paths under a mutex. Each takes a path, lists that
// directory without the lock, then pushes the subdirectories it found. The number of directories
// being read tells an empty stack that may still grow from a finished walk. Sizes and counts stay
// local to a thread until it ends, so the totals are complete only after all threads are joined.
class Walk {
 public:
  Walk(std::string top, dev_t dev) : dev_(dev) { pending_.push_back(std::move(top)); }

  void Work() {
    std::vector<char> buffer(64 * 1024);
    std::vector<std::string> found;
    int64_t size = 0, entries = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      while (pending_.empty() && busy_ > 0) cv_.wait(lock);
      // Empty here means that no thread is reading either, so no more paths can appear.
      if (pending_.empty()) break;
      std::string path = std::move(pending_.back());
      pending_.pop_back();
      // Raised under the same lock as the pop: otherwise another thread could see an empty stack
      // with nobody busy and leave too early.
      ++busy_;
      lock.unlock();
      found.clear();
      const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd >= 0) {
        long n;
        while ((n = syscall(SYS_getdents64, fd, buffer.data(), buffer.size())) > 0) {
          for (long off = 0; off < n;) {
            auto* d = reinterpret_cast<linux_dirent64*>(buffer.data() + off);
            // Records vary in length. Stepping on before the checks lets every continue below
            // reach the next record.
            off += d->d_reclen;
            const char* name = d->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
            struct stat st;
            // Links are not followed, so they count with their own size and cannot lead the walk
            // in circles.
            if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            ++entries;
            if (S_ISDIR(st.st_mode)) {
              // A directory on another file system counts as an entry but is not entered.
              if (st.st_dev == dev_) found.push_back(path + "/" + name);
            } else {
              size += st.st_size;
            }
          }
        }
        close(fd);
      }
      lock.lock();
      --busy_;
      for (std::string& f : found) pending_.push_back(std::move(f));
      // The strings were moved out, but the vector keeps its elements, so this still tells whether
      // any were pushed.
      if (!found.empty()) cv_.notify_all();
      // Wakes the waiting threads so that they can end; without it they would sleep forever after
      // the last directory.
      if (pending_.empty() && busy_ == 0) cv_.notify_all();
    }
    totalSize_ += size;
    totalEntries_ += entries;
  }

  int64_t size() const { return totalSize_; }
  int64_t entries() const { return totalEntries_; }

 private:
  dev_t dev_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::string> pending_;
  unsigned busy_ = 0;
  std::atomic<int64_t> totalSize_{0}, totalEntries_{0};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: floor_walker DIR [--threads N]\n");
    return 2;
  }
  unsigned threads = std::thread::hardware_concurrency();
  if (argc == 4 && std::strcmp(argv[2], "--threads") == 0)
    threads = static_cast<unsigned>(std::atoi(argv[3]));
  // Covers an unknown hardware count as well as a 0 from the argument; with no worker the walk
  // would report nothing.
  if (threads == 0) threads = 1;
  struct stat st;
  if (stat(argv[1], &st) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  Walk walk(argv[1], st.st_dev);
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < threads; ++i) workers.emplace_back([&walk] { walk.Work(); });
  for (auto& t : workers) t.join();
  const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("entries=%lld size=%lld ms=%.0f threads=%u\n", static_cast<long long>(walk.entries()),
              static_cast<long long>(walk.size()), ms, threads);
  return 0;
}
