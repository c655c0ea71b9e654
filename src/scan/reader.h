// Reads a whole drive into the node tree under Root.
//
// Worker threads list the directories; the calling thread only waits, in
// short slices, so that it can keep its event loop running. The tree is
// exactly the one a sequential depth-first walk builds: each directory is
// listed by one worker, completely, into its child list in listing order,
// before any directory in it is entered. Workers with nothing to list help
// examine the entries of a large directory being listed.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/hard_links.h"
#include "model/node.h"
#include "model/tree_builder.h"
#include "platform/dir_listing.h"

enum ReadResult { ReadOk = 0, ReadDriveError = 1, ReadNoMemory = 2, ReadCancelled = 3 };

// Cleared when the progress dialog is shown, set by its Cancel button.
extern std::atomic<bool> CancelRequested;
// Directories entered, over every read of the program run.
extern std::atomic<uint32_t> DirsRead;

// What a read has listed so far: the entries (as ReadTally counts them) and
// the bytes of the files among them.
struct ReadCounts {
  uint64_t entries = 0;
  uint64_t bytes = 0;
};

// Called on the thread that reads. Any may be empty.
struct ReadProgress {
  // Every tenth directory entered, with that directory's path ending in "/".
  // When the workers outrun the caller, only the latest such path is given.
  std::function<void(const std::string& path)> update;
  // Between updates, at least every few tens of milliseconds while the
  // workers run, so that the caller can handle its pending events.
  std::function<void()> pump;
  // With what the workers have listed so far, each directory complete: at
  // every wait slice while workers run (every tenth directory on one
  // thread). The counts are the workers' own, read without a lock.
  std::function<void(const ReadCounts&)> counts;
};

// threads: 0 sizes the workers for the machine; 1 is the plain depth-first
// walk on the calling thread (updates then come at exactly every tenth
// directory and nothing else pumps).
//
// The caller runs ClearModel first. Root is named with the mount point. A
// read that is not ReadOk leaves the Root without children; a read that is
// has its hard links registered (CountLinksOnce). `tally`, if given, is set
// to what the read listed (ReadTally, model/tree_builder.h). `filter`, if
// given, decides which entries the read takes in.
ReadResult ReadDrive(const std::string& mountPoint, const ReadProgress& progress = {}, unsigned threads = 0,
                     ReadTally* tally = nullptr, const EntryFilter* filter = nullptr);

// Reads the tree below the directory at `path` (ending in "/") into `dir`, a
// directory node with no children yet: fills every child list, count and
// totsize, and every clsize and totclsize under the cluster options in force
// (as RecomputeOccupancy would, but counting every hard link: the links found
// are appended to `links`, not registered). Every node's allocated space is
// set, `dir`'s included; a directory not entered has none. A directory that
// could not be listed, whole or in part, is marked kAttrUnreadable. Nothing
// on another device than `path`, and no mount point, is entered; each
// directory is opened relative to one above it, never through a symbolic
// link, and only if it is still the directory that was listed.
// ReadOk, ReadCancelled (totals then incomplete) or ReadDriveError (a
// directory could not be opened for want of descriptors even with no other
// listing open); throws std::bad_alloc when memory runs out, the nodes read
// so far then still linked. `tally`, if given, is set to what was listed;
// `filter`, if given, decides which entries are taken in.
ReadResult ReadDirectory(const std::string& path, s_flinfo* dir, const ReadProgress& progress = {},
                         unsigned threads = 0, std::vector<LinkedNode>* links = nullptr,
                         ReadTally* tally = nullptr, const EntryFilter* filter = nullptr);

// As ReadDirectory, for the directory `name` in the directory open as `atFd`
// (which must stay open meanwhile), only if it is still the directory that
// `expected` names (device, inode and, where not 0, mount). `path` (ending in
// "/") names it for progress only. Empty when it was no longer that
// directory (nothing was read).
std::optional<ReadResult> ReadDirectoryAt(int atFd, const char* name, const DirIdentity& expected,
                                          const std::string& path, s_flinfo* dir,
                                          const ReadProgress& progress = {}, unsigned threads = 0,
                                          std::vector<LinkedNode>* links = nullptr,
                                          ReadTally* tally = nullptr, const EntryFilter* filter = nullptr);

// Gives a node the times of its listed entry.
void SetEntryTimes(s_flinfo* node, const ListedEntry& entry);

// The size that a listed entry's node keeps.
inline int64_t EntrySize(const ListedEntry& entry) { return entry.size; }

// The attribute word of a listed entry.
uint32_t EntryAttributes(const ListedEntry& entry);

// The number of workers a read uses when it is given 0.
unsigned DefaultReaderThreads();
