// The option values that decide a node's size and time and which entries a
// listing shows in which order. The settings' option records are these rules
// and more (TOptions derives from ListingRules) and point the model at
// themselves before main; until then, or in a program without them, the
// defaults hold.
#pragma once

#include <cstdint>

// The numbers are the settings file's. A hand-edited file may hold any
// other; such a value matches none of the names and is kept as read.
// Change orders by the change since an earlier read while the window
// compares with one; without one it orders as Size.
enum class SortOrder : int32_t { Name = 1, Size = 2, Time = 3, Extension = 4, Change = 5 };
// A file's own size, or what it occupies in clusters.
enum class SizeKind : int32_t { File = 1, Cluster = 2 };
enum class ShowKind : int32_t { DirectoriesAndFiles = 1, DirectoriesOnly = 2 };
// Which time of a file its date shows (a directory always shows its ctime).
enum class TimeKind : int32_t { Created = 1, Accessed = 2, Modified = 3 };
// The drive's own allocation, or a chosen cluster size.
enum class ClusterKind : int32_t { Drive = 1, Fixed = 2 };

struct ListingRules {
  SortOrder Sort;
  SizeKind Size;
  ShowKind Show;
  bool DirFirst;
  bool FileAbove;
  int32_t FileAboveSize;
  TimeKind FileTime;
  ClusterKind Cluster;
  int32_t ClusterSize;

  friend bool operator==(const ListingRules&, const ListingRules&) = default;
};

inline constexpr ListingRules kDefaultListingRules{
    .Sort = SortOrder::Size,
    .Size = SizeKind::File,
    .Show = ShowKind::DirectoriesAndFiles,
    .DirFirst = true,
    .FileAbove = false,
    .FileAboveSize = 10,
    .FileTime = TimeKind::Modified,
    .Cluster = ClusterKind::Drive,
    .ClusterSize = 512,
};

// The rules the model follows; never null.
extern const ListingRules* RulesInForce;
