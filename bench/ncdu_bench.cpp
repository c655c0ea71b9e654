// The ncdu JSON format and the re-read of one directory, against a warm read:
//   moltaru-ncdubench TREE SUBDIR [--rounds N]
//
// TREE is read as a folder (warm: it is read once before any timing). Then:
//   read     the whole TREE with ReadDrive;
//   export   that read, written to a temporary file;
//   import   that export;
//   reread   SUBDIR (relative to TREE) read again in place inside the whole
//            read, ReadDirectory into a fresh node and ReplaceChildren;
//   alone    SUBDIR read on its own with ReadDrive.
// Each is the best of N rounds (3 by default). Bytes per entry are the model
// arena's reserved bytes over the entries, after the read and after the
// import, with the hard-link table's bytes a link.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "export/ncdu_json_export.h"
#include "export/ncdu_json_import.h"
#include "model/hard_links.h"
#include "model/node.h"
#include "scan/reader.h"
#include "settings/options.h"

namespace {

double BestMs(int rounds, const std::function<void()>& prepare, const std::function<void()>& timed) {
  double best = 1e300;
  for (int r = 0; r < rounds; ++r) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    timed();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms < best) best = ms;
  }
  return best;
}

long Entries(const s_flinfo* top) {
  long n = 0;
  for (const s_flinfo* p = NextInSubtree(top, top); p != nullptr; p = NextInSubtree(p, top)) ++n;
  return n;
}

double BytesPerEntry(long entries) {
  const double bytes =
      double(ModelArena().BytesReserved()) + double(sizeof(LinkedNode)) * double(AllLinks().size());
  return entries > 0 ? bytes / double(entries) : 0;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "moltaru-ncdubench: %s\n", what);
  std::exit(1);
}

s_flinfo* Find(s_flinfo* top, const std::string& relative) {
  s_flinfo* n = top;
  size_t start = 0;
  while (start < relative.size()) {
    const size_t slash = relative.find('/', start);
    const std::string name =
        relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    s_flinfo* c = n->child();
    while (c != nullptr && c->name() != name) c = c->next;
    if (c == nullptr) return nullptr;
    n = c;
    start = slash == std::string::npos ? relative.size() : slash + 1;
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) Fail("usage: moltaru-ncdubench TREE SUBDIR [--rounds N]");
  const std::string tree = argv[1], subdir = argv[2];
  int rounds = 3;
  if (argc == 5 && std::strcmp(argv[3], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[4]));
  SetDefaultOptions();

  auto readTree = [&] {
    ClearModel();
    if (ReadDrive(tree) != ReadOk) Fail("the tree cannot be read");
  };
  readTree();  // warms the cache
  const double readMs = BestMs(
      rounds, [] {}, readTree);
  const long entries = Entries(&Root);
  const double readBytes = BytesPerEntry(entries);

  char exportPath[] = "/tmp/moltaru-ncdubench-XXXXXX";
  const int fd = mkstemp(exportPath);
  if (fd < 0) Fail("no temporary file");
  close(fd);
  const double exportMs = BestMs(
      rounds, [] {},
      [&] {
        if (SaveNcduJson(exportPath) != 0) Fail("the export cannot be written");
      });
  const double importMs = BestMs(
      rounds, [] { ClearModel(); },
      [&] {
        if (ImportNcduJsonFile(exportPath).result != ImportResult::Ok) Fail("the export cannot be imported");
      });
  const long imported = Entries(&Root);
  const double importBytes = BytesPerEntry(imported);
  long exportBytes = 0;
  if (FILE* f = std::fopen(exportPath, "rb")) {
    std::fseek(f, 0, SEEK_END);
    exportBytes = std::ftell(f);
    std::fclose(f);
  }
  unlink(exportPath);

  const std::string subPath = tree + "/" + subdir;
  long subEntries = 0;
  const double rereadMs = BestMs(rounds, readTree, [&] {
    s_flinfo* dir = Find(&Root, subdir);
    if (dir == nullptr || !IsDir(dir)) Fail("SUBDIR is not a directory of TREE");
    s_flinfo* fresh = NewNode(ModelArena(), dir->name(), true);
    fresh->attr = kAttrDirectory;
    std::vector<LinkedNode> links;
    if (ReadDirectory(subPath, fresh, {}, 0, &links) != ReadOk) Fail("SUBDIR cannot be read");
    ReplaceChildren(dir, fresh, links);
  });
  subEntries = Entries(Find(&Root, subdir));
  const double aloneMs = BestMs(
      rounds, [] { ClearModel(); },
      [&] {
        if (ReadDrive(subPath) != ReadOk) Fail("SUBDIR cannot be read alone");
      });

  std::printf("cache=warm entries=%ld subdir_entries=%ld rounds=%d threads=%u\n", entries, subEntries, rounds,
              DefaultReaderThreads());
  std::printf(
      "read_ms=%.1f export_ms=%.1f export_over_read=%.2f import_ms=%.1f import_over_read=%.2f "
      "export_bytes=%ld\n",
      readMs, exportMs, exportMs / readMs, importMs, importMs / readMs, exportBytes);
  std::printf("bytes_per_entry_read=%.1f bytes_per_entry_import=%.1f imported_entries=%ld\n", readBytes,
              importBytes, imported);
  std::printf("reread_ms=%.1f alone_ms=%.1f reread_over_alone=%.2f\n", rereadMs, aloneMs, rereadMs / aloneMs);
  ClearModel();
  return 0;
}
