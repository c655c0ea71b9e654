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

bool QueryDrive(const std::string& letter);
std::string ValidDrive(const std::string& letter);
// Used × 100 / (used + free), truncated; 0 when both are 0.
int UsedPercent();
