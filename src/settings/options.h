// The option records. Every user reads them where it acts; nothing caches them.
#pragma once

#include <cstdint>

struct TOptions {
  int32_t Sort;
  int32_t Size;
  int32_t Show;
  bool DirFirst;
  bool FileAbove;
  int32_t FileAboveSize;
  int32_t Graph;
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
  int32_t FileTime;
  int32_t Cluster;
  int32_t ClusterSize;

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
