// Builds a tree made to stall a reader that counts hard links once by
// walking up from every link: a chain of DEPTH directories with LINKS hard
// links at its bottom, GROUP links to each file (default: all to one file).
//   moltaru-gen-hostile-tree DIR DEPTH LINKS [GROUP]
//     on a file system (DIR must not exist yet)
//   moltaru-gen-hostile-tree --json FILE DEPTH LINKS [GROUP]
//     the same tree as an ncdu JSON export ("-" for standard output)
// Each level of the chain is made relative to the one above, so no path is
// ever longer than one name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr long kFileBytes = 4096;

int Fail(const char* what) {
  std::fprintf(stderr, "moltaru-gen-hostile-tree: %s: %s\n", what, std::strerror(errno));
  return 1;
}

int OnFileSystem(const char* top, long depth, long links, long group) {
  if (mkdir(top, 0755) != 0) return Fail(top);
  int fd = open(top, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(top);
  for (long level = 0; level < depth; ++level) {
    if (mkdirat(fd, "d", 0755) != 0) return Fail("mkdirat");
    const int below = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (below < 0) return Fail("openat");
    close(fd);
    fd = below;
  }
  char name[32], first[32];
  for (long i = 0; i < links; ++i) {
    std::snprintf(name, sizeof name, "f%07ld", i);
    if (i % group == 0) {
      const int file = openat(fd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (file < 0 || ftruncate(file, kFileBytes) != 0) return Fail(name);
      close(file);
      std::memcpy(first, name, sizeof name);
    } else if (linkat(fd, first, fd, name, 0) != 0) {
      return Fail(name);
    }
  }
  close(fd);
  return 0;
}

int AsExport(const char* path, long depth, long links, long group) {
  FILE* out = std::strcmp(path, "-") == 0 ? stdout : std::fopen(path, "w");
  if (out == nullptr) return Fail(path);
  std::fputs("[1,2,{\"progname\":\"moltaru-gen-hostile-tree\",\"progver\":\"1\",\"timestamp\":0},\n", out);
  std::fputs("[{\"name\":\"/hostile\",\"asize\":4096,\"dsize\":4096,\"dev\":1,\"ino\":1}", out);
  for (long level = 0; level < depth; ++level)
    std::fprintf(out, ",\n[{\"name\":\"d\",\"asize\":4096,\"dsize\":4096,\"ino\":%ld}", level + 2);
  for (long i = 0; i < links; ++i)
    std::fprintf(
        out, ",\n{\"name\":\"f%07ld\",\"asize\":%ld,\"dsize\":%ld,\"ino\":%ld,\"hlnkc\":true,\"nlink\":%ld}",
        i, kFileBytes, kFileBytes, depth + 2 + i / group, group);
  for (long level = 0; level <= depth; ++level) std::fputc(']', out);
  std::fputs("]\n", out);
  if (out != stdout && std::fclose(out) != 0) return Fail(path);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool json = argc > 1 && std::strcmp(argv[1], "--json") == 0;
  const int first = json ? 2 : 1;
  if (argc < first + 3 || argc > first + 4) {
    std::fprintf(stderr,
                 "usage: moltaru-gen-hostile-tree DIR DEPTH LINKS [GROUP]\n"
                 "       moltaru-gen-hostile-tree --json FILE DEPTH LINKS [GROUP]\n");
    return 2;
  }
  const long depth = std::atol(argv[first + 1]);
  const long links = std::atol(argv[first + 2]);
  const long group = argc > first + 3 ? std::atol(argv[first + 3]) : links;
  if (depth < 0 || links < 1 || group < 1) {
    std::fprintf(stderr, "moltaru-gen-hostile-tree: DEPTH >= 0, LINKS >= 1, GROUP >= 1\n");
    return 2;
  }
  return json ? AsExport(argv[first], depth, links, group) : OnFileSystem(argv[first], depth, links, group);
}
