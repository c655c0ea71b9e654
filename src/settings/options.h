// The option records. Every user reads them where it acts; nothing caches them.
#pragma once

#include <cstdint>

#include "model/listing_rules.h"

// The numbers are the settings file's; any other read from it is kept.
enum class GraphMode : int32_t { SizeBars = 1, ShareBars = 2, Pie = 3 };

// Sort, Size, Show, DirFirst, FileAbove, FileAboveSize, FileTime, Cluster and
// ClusterSize are the model's listing rules.
struct TOptions : ListingRules {
  GraphMode Graph;
  int32_t FontSize;
  bool FixedScale;
  int32_t FixedScaleSize;
  bool FixedScaleRed;
  bool GraphPerRed;
  int32_t GraphPerRedPer;
  bool GraphSizeRed;
  int32_t GraphSizeRedSize;
  bool OmitStart;
  bool ToolBar;

  friend bool operator==(const TOptions&, const TOptions&) = default;
};

struct TSaveTextOptions {
  int32_t DIR = 2;
  int32_t FORMAT = 1;
  bool CSV = true;

  friend bool operator==(const TSaveTextOptions&, const TSaveTextOptions&) = default;
};

extern TOptions Options;
extern TSaveTextOptions SaveTextOptions;

void SetDefaultOptions();
// The values SetDefaultOptions gives.
const TOptions& DefaultOptions();
