/*
 * Fills the shared DriveInfo with the figures of the file system that holds a path, found by
 * matching the path against the mount table. QueryDrive and ValidDrive apply the same test: the
 * path is an existing directory, a mount lies at or above it, and its file system yields its
 * figures. QueryDrive calls DriveUsageChanged last, so a display run from there sees a complete
 * set, and UsedPercent works from the same fields. ValidDrive, IsMountPoint and FolderSelectorText
 * read the mount table afresh and leave DriveInfo alone.
 */
#include "scan/drive_info.h"

#include <sys/stat.h>

#include <vector>

#include "platform/drives.h"
#include "scan/drive_choice.h"

TDriveInfo DriveInfo;
void (*DriveUsageChanged)() = nullptr;

namespace {

// The mount visible at `path` or at the nearest folder above it.
const MountEntry* MountHolding(const std::vector<MountEntry>& mounts, std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Climbs one folder per turn: "/mnt/a/b" is tried, then "/mnt/a", "/mnt" and "/". A slash at
  // position 0 keeps one character, so the root itself is still tried before giving up.
  for (;;) {
    if (const MountEntry* m = FindMount(mounts, path)) return m;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || path == "/") return nullptr;
    path.resize(slash == 0 ? 1 : slash);
  }
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A drive answers while it is still mounted there, a folder while it is a
// folder, and either while its file system can be asked.
bool Answers(const std::vector<MountEntry>& mounts, const std::string& id, FileSystemFigures& figures) {
  if (id.empty() || id.front() != '/' || !IsDirectory(id)) return false;
  return MountHolding(mounts, id) != nullptr && ReadFileSystemFigures(id, figures);
}

}  // namespace

uint32_t DriveTypeOf(MountMedium medium) {
  switch (medium) {
    case MountMedium::Removable: return kDriveRemovable;
    case MountMedium::Remote: return kDriveRemote;
    case MountMedium::OpticalDisc: return kDriveCdRom;
    case MountMedium::RamDisk: return kDriveRamDisk;
    case MountMedium::Fixed: break;
  }
  return kDriveFixed;
}

bool QueryDrive(const std::string& letter) {
  DriveInfo.Letter = letter;
  DriveInfo.MountPoint = letter;
  const std::vector<MountEntry> mounts = ReadMountTable();
  FileSystemFigures figures;
  if (!Answers(mounts, letter, figures)) return false;
  // Not null, because Answers has just found a holding mount in this same table; looking in a
  // newly read table would lose that guarantee.
  const MountEntry& mount = *MountHolding(mounts, letter);
  DriveInfo.MountPoint = mount.mountPoint;
  DriveInfo.SectorsPerCluster = 1;
  DriveInfo.BytesPerSector = figures.blockBytes;
  DriveInfo.TotalClusters = figures.totalBlocks;
  DriveInfo.FreeClusters = figures.availableBlocks;
  // Used is counted from all free blocks, FreeClusters from those open to ordinary users. With 100
  // blocks, 30 free and 25 available, used is 70 and free 25, and UsedPercent gives 7000 / 95 =
  // 73. The comparison keeps the unsigned subtraction from wrapping.
  DriveInfo.UsedClusters =
      figures.freeBlocks < figures.totalBlocks ? figures.totalBlocks - figures.freeBlocks : 0;
  DriveInfo.Compressed = IsCompressedMount(mount);
  DriveInfo.ClusterBytes = static_cast<int32_t>(DriveInfo.SectorsPerCluster * DriveInfo.BytesPerSector);
  DriveInfo.DriveType = DriveTypeOf(MediumOf(mount, IsRemovableDevice(mount.major, mount.minor)));
  if (DriveUsageChanged != nullptr) DriveUsageChanged();
  return true;
}

std::string ValidDrive(const std::string& letter) {
  const std::vector<MountEntry> mounts = ReadMountTable();
  std::vector<std::string> listed;
  for (const MountEntry& m : DriveMounts()) listed.push_back(m.mountPoint);
  return ChooseDrive(
      letter, listed,
      [&mounts](const std::string& id) {
        FileSystemFigures figures;
        return Answers(mounts, id, figures);
      },
      // A folder read last time is read again while it is there.
      [](const std::string& id) { return !id.empty() && id.front() == '/' && IsDirectory(id); });
}

bool IsMountPoint(const std::string& path) { return FindMount(ReadMountTable(), path) != nullptr; }

std::string FolderSelectorText(const std::string& folder) {
  const std::vector<MountEntry> mounts = ReadMountTable();
  const MountEntry* holding = MountHolding(mounts, folder);
  if (holding == nullptr) return folder;
  MountEntry shown = *holding;
  shown.mountPoint = folder;
  return DriveSelectorText(shown, DriveLabel(*holding));
}

int UsedPercent() {
  // In 128 bits neither the sum of two 64-bit counts nor the product with 100 can overflow.
  const unsigned __int128 used = DriveInfo.UsedClusters;
  const unsigned __int128 whole = used + DriveInfo.FreeClusters;
  return whole == 0 ? 0 : static_cast<int>(used * 100 / whole);
}
