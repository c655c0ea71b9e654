// What the pie chart of the current directory shows: its ten largest listed
// entries, each with a slice of its own, and the rest gathered into a yellow
// slice for other directories and a white one for other files.
#pragma once

#include <array>
#include <cstdint>

struct s_flinfo;

inline constexpr int kPieEntryMax = 10;
inline constexpr int kPieSliceMax = kPieEntryMax + 2;

// 24-bit RGB, 0xRRGGBB. Slice i of PieEntries[i] has SliceColors[i]; the
// tree's coloured pages and folders follow the same order.
inline constexpr std::array<uint32_t, kPieEntryMax> SliceColors = {
    0xFF0000,  // red
    0x00FF00,  // lime
    0x00FFFF,  // aqua
    0x0000FF,  // blue
    0xFF00FF,  // fuchsia
    0x808080,  // gray
    0x800000,  // maroon
    0x808000,  // olive
    0x000080,  // navy
    0x800080,  // purple
};
inline constexpr uint32_t kOtherDirsColor = 0xFFFF00;
inline constexpr uint32_t kOtherFilesColor = 0xFFFFFF;

// Largest first; filled places come before the empty (nullptr) ones. The
// nodes belong to the model.
using PieEntryArray = std::array<s_flinfo*, kPieEntryMax>;

struct PieSlice {
  uint32_t color = 0;
  long double fraction = 0;  // share of the whole circle
};
using PieSliceArray = std::array<PieSlice, kPieSliceMax>;

// The shown children of `dir` with a size other than 0, in the pie's order
// (CompareBySize), the first ten of them.
PieEntryArray CollectPieEntries(const s_flinfo* dir);

// Fills `slices` in drawing order for `dir` and returns how many are valid:
// one per entry, then the gathered directories and files when not 0. An
// empty directory, or one whose contents add up to 0, gives none.
int ComputePieSlices(const s_flinfo* dir, const PieEntryArray& entries, PieSliceArray& slices);

// Where `node` sits among the filled places of `entries`, or -1.
int PieEntryIndex(const PieEntryArray& entries, const s_flinfo* node);
