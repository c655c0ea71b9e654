// Several exports as one tree: the Root is then a group whose children are
// the reads, each named by its file, so that the reads of several machines
// stand side by side. Each read's hard links count once within it and never
// meet another read's (cloned machines share inode numbers): every read
// registers its links under device numbers of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "export/ncdu_json_import.h"

// Where one read of a group came from.
struct GroupRead {
  std::string name;       // its node's name below the Root
  std::string file;       // the export as given ("-": standard input)
  std::string rootPath;   // the path its export says was read
  int64_t timestamp = 0;  // its export's "timestamp", 0 when it has none
};

// The names the reads of `files` take below the Root: each file's last
// component ("-" for standard input), a repeated name followed by " (2)",
// " (3)", ... in the order given.
std::vector<std::string> GroupReadNames(std::span<const std::string> files);

// The Root's name for a group of `count` reads ("3 ﾌｧｲﾙ").
std::string GroupRootName(size_t count);

struct GroupOutcome {
  ImportOutcome outcome;  // Ok, or the failure of the first file that failed
  size_t failedFile = 0;  // that file's place in the list
};

// The reads of a group loaded beside the model, the model untouched, until
// they become the tree.
class ImportedGroup {
 public:
  // Loads every file in order, stopping at the first that fails (it then
  // holds nothing). The pump and a cancel act as for one import; `starting`
  // hears each file's place in the list before it loads.
  GroupOutcome Load(std::span<const std::string> files, const ImportPump& pump = {},
                    const std::function<void(size_t)>& starting = {});
  // Makes the loaded reads the tree under the Root, which the caller has
  // cleared with ClearModel; Reads() still names them.
  void MoveIntoModel();
  const std::vector<GroupRead>& Reads() const { return reads_; }

 private:
  std::vector<SeparateRead> loaded_;
  std::vector<GroupRead> reads_;
};

// Load and MoveIntoModel at once, for a run without a window: clears the
// model first; anything but Ok leaves it empty.
GroupOutcome ImportNcduJsonGroup(std::span<const std::string> files, const ImportPump& pump = {});
