// Loading a read saved in the JSON export format of ncdu 1.x (major version
// 1), as ncdu and gdu write it, into the tree under the Root.
//
// The file is streamed through an iterative SAX parser: nesting costs heap,
// never stack, and each entry costs what a node of a read costs. Names are
// taken as the bytes the file holds, valid UTF-8 or not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/hard_links.h"
#include "model/node_arena.h"

struct s_flinfo;

enum class ImportResult { Ok, FileError, Damaged, NoMemory, Cancelled };

struct ImportOutcome {
  ImportResult result = ImportResult::Ok;
  int errorCode = 0;      // FileError: the system's error number
  size_t offset = 0;      // Damaged: the decoded byte where the damage was seen
  std::string detail;     // Damaged: what was wrong, in plain words
  int64_t timestamp = 0;  // Ok: the header's "timestamp" (seconds since 1970), 0 when it has none
};

// Called every few thousand entries, on the thread that loads, so that it can
// handle pending events; CancelRequested (scan/reader.h) is read after each,
// and while the import waits for a pipe's or a FIFO's writer, which it does
// as long as no writer comes: it may be set from another thread.
using ImportPump = std::function<void()>;

// Reads the export from `fd` (not closed) into the Root, which the caller
// cleared with ClearModel: the Root's name becomes the path that was read.
// Hard links are counted once (CountLinksOnce). Anything but Ok leaves the
// Root without children.
ImportOutcome ImportNcduJson(int fd, const ImportPump& pump = {});
// The same from the file at `path`.
ImportOutcome ImportNcduJsonFile(const std::string& path, const ImportPump& pump = {});

// A read loaded beside the model, not into it (an earlier state to compare
// with): its nodes live in its own arena, its root is one of them, and its
// hard links count once within it alone, registered nowhere. The model, its
// Root and its links are left as they are.
struct SeparateRead {
  NodeArena arena;
  s_flinfo* root = nullptr;  // none until a load succeeds
  int64_t timestamp = 0;     // the export's "timestamp" (seconds since 1970), 0 when it has none
  std::string rootPath;      // the path the export says was read
  // Only when asked for (ApartLoad::keepLinks): the links, counted once, in
  // the order the link table keeps them.
  std::vector<LinkedNode> links;
};

// How a read is loaded apart when it is to join others under the Root later.
struct ApartLoad {
  // The root node's name; empty: the path the export says was read.
  std::string_view rootName;
  // The device a link is registered under, from the one the export gives;
  // none: as given.
  std::function<uint64_t(uint64_t)> deviceKey;
  bool keepLinks = false;
};

// Loads the export from `fd` into `read`, replacing what it held; anything
// but Ok leaves it empty.
ImportOutcome ImportNcduJsonApart(int fd, SeparateRead& read, const ImportPump& pump = {},
                                  const ApartLoad& how = {});
ImportOutcome ImportNcduJsonFileApart(const std::string& path, SeparateRead& read,
                                      const ImportPump& pump = {}, const ApartLoad& how = {});

// One line for a failed import, in English, for standard error.
std::string ImportFailureText(const ImportOutcome& outcome);
