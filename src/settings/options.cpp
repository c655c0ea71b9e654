/*
 * Holds the program-wide option records and the constant defaults that Options starts from.
 */
#include "settings/options.h"

namespace {
constexpr TOptions kDefaultOptions{
    .Sort = 2,
    .Size = 1,
    .Show = 1,
    .DirFirst = true,
    .FileAbove = false,
    .FileAboveSize = 10,
    .Graph = 1,
    .FontSize = 10,
    .FixedScale = false,
    .FixedScaleSize = 1024,
    .FixedScaleRed = false,
    .GraphPerRed = false,
    .GraphPerRedPer = 50,
    .GraphSizeRed = false,
    .GraphSizeRedSize = 1024,
    .OmitStart = false,
    .ToolBar = true,
    .FileTime = 3,
    .Cluster = 1,
    .ClusterSize = 512,
};
}  // namespace

TOptions Options = kDefaultOptions;
TSaveTextOptions SaveTextOptions;

// Replaces every field of Options, so values not yet saved are lost; SaveTextOptions keeps its
// present values.
void SetDefaultOptions() { Options = kDefaultOptions; }

const TOptions& DefaultOptions() { return kDefaultOptions; }
