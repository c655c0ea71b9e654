#include "scan/drive_info.h"

#include <vector>

#include "platform/drives.h"
#include "scan/drive_choice.h"

TDriveInfo DriveInfo;
void (*DriveUsageChanged)() = nullptr;

namespace {

// A drive answers while it is still mounted there and its file system can be asked.
bool DriveAnswers(const std::vector<MountEntry>& mounts, const std::string& id, FileSystemFigures& figures) {
  return FindMount(mounts, id) != nullptr && ReadFileSystemFigures(id, figures);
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
  const std::vector<MountEntry> mounts = ReadMountTable();
  FileSystemFigures figures;
  if (!DriveAnswers(mounts, letter, figures)) return false;
  const MountEntry& mount = *FindMount(mounts, letter);
  DriveInfo.SectorsPerCluster = 1;
  DriveInfo.BytesPerSector = figures.blockBytes;
  DriveInfo.TotalClusters = figures.totalBlocks;
  DriveInfo.FreeClusters = figures.availableBlocks;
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
  return ChooseDrive(letter, listed, [&mounts](const std::string& id) {
    FileSystemFigures figures;
    return DriveAnswers(mounts, id, figures);
  });
}

int UsedPercent() {
  const unsigned __int128 used = DriveInfo.UsedClusters;
  const unsigned __int128 whole = used + DriveInfo.FreeClusters;
  return whole == 0 ? 0 : static_cast<int>(used * 100 / whole);
}
