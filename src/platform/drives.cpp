/*
 * Joins the parsed mount table to what the running system says of the devices behind it.
 * ListDrives() takes the mounts that SelectDrives() leaves, looks up a label for each and builds
 * its selector text. Nothing is cached, so a later call sees drives that came or went, and a
 * lookup that fails gives an empty or false answer.
 */
#include "platform/drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

bool IsDirectoryPath(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Compares the start of each folder name: a path with a part "usb1" or "mmc0" matches.
bool RunsThroughUsbOrMmc(const fs::path& devicePath) {
  for (const fs::path& part : devicePath) {
    const std::string name = part.string();
    if (name.starts_with("usb") || name.starts_with("mmc")) return true;
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// udev writes unsafe bytes of a label as \xHH in the link's name.
std::string DecodeLabel(const std::string& name) {
  std::string label;
  for (size_t i = 0; i < name.size(); ++i) {
    // Only a complete escape is decoded: `My\x20Disk` gives 2 * 16 + 0 = 32, a space, while a
    // cut-off `\x2` at the end stays as it is.
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && HexDigit(name[i + 2]) >= 0 &&
        HexDigit(name[i + 3]) >= 0) {
      label += static_cast<char>(HexDigit(name[i + 2]) * 16 + HexDigit(name[i + 3]));
      i += 3;
    } else {
      label += name[i];
    }
  }
  return label;
}

// Two tests, because either can miss: btrfs mounts carry an anonymous device number that no block
// device has, and a source need not be a path that resolves.
bool IsDeviceOf(const fs::path& link, const MountEntry& mount, const fs::path& source) {
  std::error_code ec;
  const fs::path target = fs::canonical(link, ec);
  if (ec) return false;
  if (!source.empty() && target == source) return true;
  struct stat st;
  return ::stat(target.c_str(), &st) == 0 && S_ISBLK(st.st_mode) &&
         st.st_rdev == makedev(mount.major, mount.minor);
}

}  // namespace

std::vector<MountEntry> ReadMountTable() {
  std::ifstream in("/proc/self/mountinfo");
  return ParseMountInfo(in);
}

std::vector<MountEntry> DriveMounts() { return SelectDrives(ReadMountTable(), IsDirectoryPath); }

std::vector<DriveEntry> ListDrives() {
  std::vector<DriveEntry> drives;
  for (const MountEntry& m : DriveMounts())
    drives.push_back({m.mountPoint, DriveSelectorText(m, DriveLabel(m))});
  return drives;
}

bool IsRemovableDevice(unsigned major, unsigned minor, const std::string& sysRoot) {
  // Major 0 is the anonymous devices of tmpfs, overlay, network file systems and the like.
  if (major == 0) return false;
  std::error_code ec;
  const fs::path root = fs::canonical(sysRoot, ec);
  if (ec) return false;
  // The entry in sysfs is a symbolic link named like "8:1"; resolving it gives the device's real
  // folder, whose parents show the bus.
  const fs::path device =
      fs::canonical(root / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor)), ec);
  if (ec) return false;
  // Taken relative to the root, so that folder names above a test's `sysRoot` do not count.
  if (RunsThroughUsbOrMmc(device.lexically_relative(root))) return true;
  // The flag belongs to the whole disk; a partition is a folder inside it.
  const fs::path disk = fs::exists(device / "partition", ec) ? device.parent_path() : device;
  std::ifstream flag(disk / "removable");
  char value = '0';
  // A missing or empty flag file fails the read and counts as not removable.
  return flag >> value && value == '1';
}

std::string DriveLabel(const MountEntry& mount, const std::string& labelDir) {
  fs::path source;
  // A source such as "tmpfs" is no path; `source` then stays empty and the device number alone
  // decides.
  if (std::error_code ec; mount.source.starts_with('/')) {
    source = fs::canonical(mount.source, ec);
    if (ec) source.clear();
  }
  std::vector<std::string> labels;
  std::error_code ec;
  for (fs::directory_iterator it(labelDir, ec), end; !ec && it != end; it.increment(ec))
    if (IsDeviceOf(it->path(), mount, source)) labels.push_back(DecodeLabel(it->path().filename().string()));
  if (labels.empty()) return {};
  // Several links may lead to the device; the smallest label makes the answer independent of the
  // folder's order.
  return *std::min_element(labels.begin(), labels.end());
}

bool ReadFileSystemFigures(const std::string& path, FileSystemFigures& figures) {
  struct statvfs st;
  if (::statvfs(path.c_str(), &st) != 0) return false;
  // statvfs counts its blocks in units of f_frsize, not f_bsize.
  figures.blockBytes = static_cast<uint32_t>(st.f_frsize);
  figures.totalBlocks = st.f_blocks;
  figures.availableBlocks = st.f_bavail;
  figures.freeBlocks = st.f_bfree;
  return true;
}
