// The drives of the running system: the mount table, what sysfs and
// /dev/disk/by-label say of their devices, and their space figures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mount_table.h"

// Every mount of this process's mount namespace; empty when the table cannot be read.
std::vector<MountEntry> ReadMountTable();

// The mounts that are drives (SelectDrives over the running system).
std::vector<MountEntry> DriveMounts();

// One line of the drive selector.
struct DriveEntry {
  std::string id;    // the mount point: the drive's identifier
  std::string text;  // "MOUNT [label-or-type]"
};
std::vector<DriveEntry> ListDrives();

// Whether the block device MAJ:MIN is removable: its whole disk has the
// removable flag, or it sits on a USB or MMC bus. `sysRoot` is "/sys" but for tests.
bool IsRemovableDevice(unsigned major, unsigned minor, const std::string& sysRoot = "/sys");

// The file-system label of a mount's device, from the links in `labelDir`
// (decoded as udev encodes them), or empty.
std::string DriveLabel(const MountEntry& mount, const std::string& labelDir = "/dev/disk/by-label");

struct FileSystemFigures {
  uint32_t blockBytes = 0;
  uint64_t totalBlocks = 0;
  uint64_t availableBlocks = 0;  // free to an ordinary user
  uint64_t freeBlocks = 0;       // free, the blocks reserved for root included
};
// statvfs of `path`; false when it fails.
bool ReadFileSystemFigures(const std::string& path, FileSystemFigures& figures);
