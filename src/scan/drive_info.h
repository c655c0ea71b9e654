// The figures of the drive queried last. A drive is a mounted file system;
// its identifier ("letter") is its mount point path.
#pragma once

#include <cstdint>
#include <string>

#include "platform/mount_table.h"

inline constexpr uint32_t kDriveUnknown = 0;
inline constexpr uint32_t kDriveNoRootDir = 1;
inline constexpr uint32_t kDriveRemovable = 2;
inline constexpr uint32_t kDriveFixed = 3;
inline constexpr uint32_t kDriveRemote = 4;
inline constexpr uint32_t kDriveCdRom = 5;
inline constexpr uint32_t kDriveRamDisk = 6;

struct TDriveInfo {
  std::string Letter;
  // The mount point of the file system that holds Letter: Letter itself for
  // a drive, the mount above it for a folder. What the displays name.
  std::string MountPoint;
  uint32_t DriveType = 0;
  uint32_t SectorsPerCluster = 0;
  uint32_t BytesPerSector = 0;
  // As df counts them: the blocks reserved for root are neither used nor
  // free, so the three need not add up.
  uint64_t FreeClusters = 0;  // free to an ordinary user
  uint64_t TotalClusters = 0;
  uint64_t UsedClusters = 0;
  int32_t ClusterBytes = 0;
  bool Compressed = false;
};

extern TDriveInfo DriveInfo;

// Called after every successful QueryDrive; the main window sets it to its
// usage display. Empty until then.
extern void (*DriveUsageChanged)();

// The drive type code of a medium.
uint32_t DriveTypeOf(MountMedium medium);

// Queries the drive or folder `letter` (a folder: the file system that holds
// it). False, changing only Letter and MountPoint (to `letter`), when it is
// not there or does not answer.
bool QueryDrive(const std::string& letter);
// The drive or folder to start with for the saved `letter`: a listed drive, or
// an existing folder, that answers; else as ChooseDrive falls back.
std::string ValidDrive(const std::string& letter);
// Whether a file system is mounted at `path` now.
bool IsMountPoint(const std::string& path);
// The drive selector's line for a folder: its path, then the bracketed label
// or type of the file system that holds it.
std::string FolderSelectorText(const std::string& folder);
// Used × 100 / (used + free), truncated; 0 when both are 0.
int UsedPercent();
