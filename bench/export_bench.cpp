// Writes a report of a generated model to a file in every layout, then its
// ncdu JSON export, and prints time and memory:
// moltaru-exportbench [OUTPUT [ENTRIES]]
// The model has directories of 40 files and 10 subdirectories each, three
// levels below every top directory, as a drive's tree roughly has.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "export/ncdu_json_export.h"
#include "export/report_save.h"
#include "model/node.h"
#include "model/text_format.h"
#include "settings/options.h"

namespace {

// The kernel's high-water mark for the whole process, in kilobytes on Linux. It never falls when
// memory is released, so a difference between two calls shows only growth beyond every earlier
// peak.
long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Directories of `filesPerDir` files and `dirsPerDir` subdirectories, breadth
// first, until `entries` nodes exist; totals summed up the tree.
void BuildModel(long entries) {
  constexpr int kFilesPerDir = 40;
  constexpr int kDirsPerDir = 10;
  SetRootName("/bench");
  Root.attr = kAttrDirectory;
  // Walked by index, not by iterator, because push_back below may move the vector's storage. Root
  // is not counted in `made`: it gets file_0 to file_39 and dir_40 to dir_49, then dir_40 gets
  // file_50 to file_89, and so on.
  std::vector<s_flinfo*> queue{&Root};
  long made = 0;
  unsigned seed = 12345;
  for (size_t next = 0; next < queue.size() && made < entries; ++next) {
    s_flinfo* dir = queue[next];
    for (int f = 0; f < kFilesPerDir && made < entries; ++f, ++made) {
      s_flinfo* file = NewNode(ModelArena(), "file_" + std::to_string(made) + ".dat", false);
      // Unsigned arithmetic wraps modulo 2^32, so the fixed start value gives the same sizes and
      // times on every run.
      seed = seed * 1103515245u + 12345u;
      file->attr = kAttrArchive;
      file->size = seed % 5'000'000;
      // From 2023-03-15 on, over about three years.
      file->set_mtime(FileInstant::FromUnix(1'678'838'400 + (seed % 100'000) * 864, 0));
      AppendChild(dir, file);
      // Adds the size to `dir` and each ancestor until a null parent, so all totals are right
      // after every file and no second pass is needed.
      for (s_flinfo* p = dir; p != nullptr; p = p->parent) p->set_totsize(p->totsize() + file->size);
    }
    // Files and subdirectories share the one limit, so the last directory filled may stay
    // incomplete and directories still queued stay empty.
    for (int d = 0; d < kDirsPerDir && made < entries; ++d, ++made) {
      s_flinfo* sub = NewNode(ModelArena(), "dir_" + std::to_string(made), true);
      sub->attr = kAttrDirectory;
      sub->set_ctime(FileInstant::FromUnix(1'592'481'600, 0));
      AppendChild(dir, sub);
      queue.push_back(sub);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string output = argc > 1 ? argv[1] : "/tmp/moltaru-exportbench.txt";
  const long entries = argc > 2 ? std::atol(argv[2]) : 1'000'000;
  SetDefaultOptions();
  ResetModel();
  BuildModel(entries);
  RecomputeOccupancy(&Root);
  // The baseline for the "over the model" figures. It includes BuildModel's queue, already freed
  // by now, so an export that fits below that peak shows +0 KB.
  const long modelKb = PeakRssKb();
  std::printf("model: %ld entries, peak RSS %ld KB\n", entries, modelKb);

  const struct {
    int format;
    bool csv;
    const char* name;
  } layouts[] = {{1, false, "per directory, plain"},
                 {1, true, "per directory, CSV"},
                 {2, false, "full path, plain"},
                 {2, true, "full path, CSV"}};
  for (const auto& layout : layouts) {
    // SaveReport is not passed the layout; it is chosen through these global options, which must
    // be set before each call.
    SaveTextOptions.DIR = 3;
    SaveTextOptions.FORMAT = layout.format;
    SaveTextOptions.CSV = layout.csv;
    const auto start = std::chrono::steady_clock::now();
    const int code = SaveReport(output, &Root, SystemLocale());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (code != 0) {
      std::fprintf(stderr, "moltaru-exportbench: %s: error %d\n", output.c_str(), code);
      return 1;
    }
    // Read after the clock has stopped and before the next layout goes to the same path.
    const auto bytes = std::filesystem::file_size(output);
    std::printf("%-22s %7.3f s  %6.1f MB  peak RSS %ld KB (+%ld KB over the model)\n", layout.name, seconds,
                static_cast<double>(bytes) / 1e6, PeakRssKb(), PeakRssKb() - modelKb);
  }
  const auto start = std::chrono::steady_clock::now();
  const int code = SaveNcduJson(output);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (code != 0) {
    std::fprintf(stderr, "moltaru-exportbench: %s: error %d\n", output.c_str(), code);
    return 1;
  }
  // The JSON export runs last, so its peak is also at least that of the four reports before it.
  std::printf("%-22s %7.3f s  %6.1f MB  peak RSS %ld KB (+%ld KB over the model)\n", "ncdu JSON", seconds,
              static_cast<double>(std::filesystem::file_size(output)) / 1e6, PeakRssKb(),
              PeakRssKb() - modelKb);
  std::filesystem::remove(output);
  return 0;
}
