// The option values that decide a node's size and time and which entries a
// listing shows in which order. The settings' option records are these rules
// and more (TOptions derives from ListingRules) and point the model at
// themselves before main; until then, or in a program without them, the
// defaults hold.
#pragma once

#include <cstdint>

struct ListingRules {
  int32_t Sort;
  int32_t Size;
  int32_t Show;
  bool DirFirst;
  bool FileAbove;
  int32_t FileAboveSize;
  int32_t FileTime;
  int32_t Cluster;
  int32_t ClusterSize;

  friend bool operator==(const ListingRules&, const ListingRules&) = default;
};

inline constexpr ListingRules kDefaultListingRules{
    .Sort = 2,
    .Size = 1,
    .Show = 1,
    .DirFirst = true,
    .FileAbove = false,
    .FileAboveSize = 10,
    .FileTime = 3,
    .Cluster = 1,
    .ClusterSize = 512,
};

// The rules the model follows; never null.
extern const ListingRules* RulesInForce;
