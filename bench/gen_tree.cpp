// Builds a deterministic test tree: gen_tree DIR ENTRIES [--mixed-names]
// Or fills one directory with files alone: gen_tree --flat DIR FILES
//
// About one entry in ten is a directory, at most 8 levels deep; files get
// skewed sizes as sparse files (the disk stays almost empty), a few names are
// Japanese or hidden, and about one in a hundred entries is a symbolic link
// and as many are hard links. Write and access times spread over eight years,
// at any hour, as on a drive in use (birth times stay at the generation). The
// same arguments always give the same tree. With --mixed-names the same tree
// gets names as a drive in use has them: 1 to 200 bytes, mostly 4 to 30, 6 %
// Japanese, 5 % hidden.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMaxDepth = 8;
// 2026-06-01T00:00Z: the times are drawn back from here, never from the clock.
constexpr int64_t kNow = 1780272000;
constexpr int64_t kDay = 86400;
constexpr int64_t kYear = 365 * kDay;

struct Random {
  uint64_t state;
  uint64_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
  uint64_t Below(uint64_t n) { return n == 0 ? 0 : Next() % n; }
};

struct Dir {
  std::string path;
  int depth;
  long files = 0;
  int64_t written = 0;  // when its entries were made; set by Populate
};

// When a directory's files were made: recent ones more often, up to eight
// years back.
int64_t DirectoryWritten(Random& rnd) {
  const double u = rnd.Unit();
  return kNow - static_cast<int64_t>(u * u * 8 * kYear) - static_cast<int64_t>(rnd.Below(kDay));
}

// A file's write and access times around its directory's: some made together
// within a minute, some over the day's hours, some over the year before; read
// again some time later, or never since.
void FileTimes(Random& rnd, int64_t written, timespec times[2]) {
  const double u = rnd.Unit();
  int64_t mtime = written;
  if (u < 0.3) {
    mtime -= static_cast<int64_t>(rnd.Below(60));
  } else if (u < 0.7) {
    mtime -= static_cast<int64_t>(rnd.Below(kDay));
  } else {
    mtime -= static_cast<int64_t>(rnd.Below(kYear));
  }
  const double r = rnd.Unit();
  const int64_t atime = rnd.Below(3) == 0 ? mtime : mtime + static_cast<int64_t>(r * r * r * (kNow - mtime));
  times[0] = {static_cast<time_t>(atime), static_cast<long>(rnd.Below(1000000000))};
  times[1] = {static_cast<time_t>(mtime), static_cast<long>(rnd.Below(1000000000))};
}

int64_t SkewedSize(Random& rnd) {
  const double u = rnd.Unit();
  if (u < 0.05) return 0;
  if (u < 0.40) return static_cast<int64_t>(rnd.Below(4097));
  if (u < 0.90) return static_cast<int64_t>(rnd.Below(256 * 1024));
  if (u < 0.99) return static_cast<int64_t>(rnd.Below(64ll << 20));
  return static_cast<int64_t>(rnd.Below(8ll << 30));
}

std::string FileName(Random& rnd, long i) {
  char name[64];
  const uint64_t kind = rnd.Below(100);
  if (kind < 3) {
    std::snprintf(name, sizeof name, "資料_%ld.txt", i);
  } else if (kind < 5) {
    std::snprintf(name, sizeof name, ".hidden_%ld", i);
  } else {
    std::snprintf(name, sizeof name, "file_%06ld.dat", i);
  }
  return name;
}

// A name as a drive in use has them, from its own draws, so that the tree's
// shape stays that of the plain names. Two may meet: the caller then adds a
// serial number.
std::string MixedName(Random& rnd) {
  const uint64_t u = rnd.Below(100);
  size_t length;
  if (u < 3) {
    length = 1 + rnd.Below(3);
  } else if (u < 93) {
    length = 4 + rnd.Below(27);
  } else {
    length = 31 + rnd.Below(170);
  }
  std::string name;
  const uint64_t kind = rnd.Below(100);
  if (kind < 5) name = ".";
  if (kind >= 5 && kind < 11) {
    // Three bytes a character.
    static const char* const kKana[] = {"資", "料", "写", "真", "音", "楽", "書", "類", "ﾃ", "ｽ", "ﾄ"};
    while (name.size() + 3 <= length) name += kKana[rnd.Below(std::size(kKana))];
  }
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_ ";
  while (name.size() < length || name == ".") name += kLetters[rnd.Below(sizeof kLetters - 1)];
  return name;
}

// Names when --mixed-names is given; none otherwise.
Random* mixedNames = nullptr;

bool Fail(const std::string& what) {
  std::fprintf(stderr, "gen_tree: %s: %s\n", what.c_str(), std::strerror(errno));
  return false;
}

// `rnd` draws the tree, `clock` its times, so that the tree is the same as
// before the times were added.
bool Populate(Random& rnd, Random& clock, Dir& dir, long& serial) {
  const int fd = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(dir.path);
  dir.written = DirectoryWritten(clock);
  std::string lastFile;
  timespec times[2];
  for (long k = 0; k < dir.files; ++k) {
    const long i = serial++;
    const uint64_t kind = rnd.Below(100);
    if (kind == 0 && !lastFile.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "link_%06ld", i);
      if (symlinkat(lastFile.c_str(), fd, name) != 0) return Fail(name);
      FileTimes(clock, dir.written, times);
      if (utimensat(fd, name, times, AT_SYMLINK_NOFOLLOW) != 0) return Fail(name);
      continue;
    }
    if (kind == 1 && !lastFile.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "hard_%06ld", i);
      if (linkat(fd, lastFile.c_str(), fd, name, 0) != 0) return Fail(name);
      continue;
    }
    std::string name = mixedNames != nullptr ? MixedName(*mixedNames) : FileName(rnd, i);
    int f = openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (f < 0 && errno == EEXIST && mixedNames != nullptr) {
      name += "_" + std::to_string(i);
      f = openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    if (f < 0) return Fail(name);
    const int64_t size = SkewedSize(rnd);
    if (size > 0 && ftruncate(f, size) != 0) return Fail(name);
    FileTimes(clock, dir.written, times);
    if (futimens(f, times) != 0) return Fail(name);
    close(f);
    lastFile = name;
  }
  close(fd);
  return true;
}

// DIR with the files of a wide, flat directory; a file already there is
// kept, so a run after some were deleted makes just those again.
int FillFlat(const std::string& path, long files) {
  if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return Fail(path) ? 0 : 1;
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(path) ? 0 : 1;
  Random rnd{0x2545F4914F6CDD1Dull};
  Random clock{0x94D049BB133111EBull};
  const int64_t written = DirectoryWritten(clock);
  timespec times[2];
  for (long i = 0; i < files; ++i) {
    const std::string name = FileName(rnd, i);
    const int64_t size = SkewedSize(rnd);
    FileTimes(clock, written, times);
    const int f = openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (f < 0 && errno == EEXIST) continue;
    if (f < 0) return Fail(name) ? 0 : 1;
    if ((size > 0 && ftruncate(f, size) != 0) || futimens(f, times) != 0) return Fail(name) ? 0 : 1;
    close(f);
  }
  close(fd);
  std::printf("files=%ld\n", files);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--flat") == 0) {
    const long files = std::atol(argv[3]);
    return files < 1 ? 2 : FillFlat(argv[2], files);
  }
  Random names{0x2545F4914F6CDD1Dull};
  if (argc == 4 && std::strcmp(argv[3], "--mixed-names") == 0) {
    mixedNames = &names;
  } else if (argc != 3) {
    std::fprintf(stderr, "usage: gen_tree DIR ENTRIES [--mixed-names] | gen_tree --flat DIR FILES\n");
    return 2;
  }
  const std::string top = argv[1];
  const long entries = std::atol(argv[2]);
  if (entries < 1) return 2;
  if (mkdir(top.c_str(), 0755) != 0 && errno != EEXIST) return Fail(top) ? 0 : 1;

  Random rnd{0x9E3779B97F4A7C15ull};
  const long dirCount = std::max(1L, entries / 10);
  std::vector<Dir> dirs;
  dirs.reserve(dirCount + 1);
  dirs.push_back({top, 0});
  for (long i = 1; i <= dirCount; ++i) {
    // Parents drawn towards the most recent directories give deep chains
    // beside wide, flat ones.
    size_t parent;
    do {
      const double u = rnd.Unit();
      parent = static_cast<size_t>((1.0 - u * u) * static_cast<double>(dirs.size()));
      if (parent >= dirs.size()) parent = dirs.size() - 1;
    } while (dirs[parent].depth >= kMaxDepth);
    char name[48];
    std::snprintf(name, sizeof name,
                  rnd.Below(50) == 0 ? "フォルダ_%ld" : (rnd.Below(40) == 0 ? ".dir_%ld" : "dir_%05ld"), i);
    Dir d{dirs[parent].path + "/" + (mixedNames != nullptr ? MixedName(*mixedNames) : std::string(name)),
          dirs[parent].depth + 1};
    int made = mkdir(d.path.c_str(), 0755);
    if (made != 0 && errno == EEXIST && mixedNames != nullptr) {
      d.path += "_" + std::to_string(i);
      made = mkdir(d.path.c_str(), 0755);
    }
    if (made != 0) return Fail(d.path) ? 0 : 1;
    dirs.push_back(std::move(d));
  }
  // Files go mostly to few directories: a few huge ones, many small.
  const long files = entries - dirCount;
  for (long i = 0; i < files; ++i) {
    const double u = rnd.Unit();
    dirs[static_cast<size_t>(u * u * u * static_cast<double>(dirs.size()))].files++;
  }
  Random clock{0xD1B54A32D192ED03ull};
  long serial = 0;
  for (Dir& d : dirs)
    if (!Populate(rnd, clock, d, serial)) return 1;
  // Last, as every entry made in a directory sets its write time.
  for (const Dir& d : dirs) {
    timespec times[2];
    FileTimes(clock, d.written, times);
    if (utimensat(AT_FDCWD, d.path.c_str(), times, 0) != 0) return Fail(d.path) ? 0 : 1;
  }
  std::printf("entries=%ld dirs=%ld files=%ld\n", entries, dirCount, files);
  return 0;
}
