/*
 * Turns text in the format of /proc/self/mountinfo into MountEntry records and decides which of
 * them are drives, what medium they are on and how the selector names them. ParseMountInfo() keeps
 * the order of the table, which FindMount() depends on, and SelectDrives() reduces the list to one
 * mount for each device and root. The functions work on what they are handed; the one question
 * about the running system, whether a mount point is a directory, goes through a callback.
 */
#include "platform/mount_table.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

namespace {

// Also squashfs (each snap package is one) and overlay (each container's
// view of its images), which hold no space of their own to look into; an
// overlay at "/" stays, as "/" always does.
constexpr std::array<std::string_view, 23> kPseudoFileSystems = {
    "proc",        "sysfs",      "cgroup", "cgroup2",  "devpts",    "devtmpfs", "mqueue",   "debugfs",
    "tracefs",     "securityfs", "pstore", "bpf",      "autofs",    "fusectl",  "configfs", "hugetlbfs",
    "binfmt_misc", "rpc_pipefs", "nsfs",   "efivarfs", "selinuxfs", "squashfs", "overlay"};

constexpr std::array<std::string_view, 11> kRemoteFileSystems = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "ceph", "glusterfs", "afs", "davfs"};

template <size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// "fuse.glusterfs" matches as "glusterfs" once the prefix is off. "fuse.sshfs" is found by its
// full name, because the list has no plain "sshfs".
bool IsRemote(std::string_view fsType) {
  if (Contains(kRemoteFileSystems, fsType)) return true;
  // FUSE clients of the same services report themselves as "fuse.NAME".
  constexpr std::string_view kFuse = "fuse.";
  return fsType.starts_with(kFuse) && Contains(kRemoteFileSystems, fsType.substr(kFuse.size()));
}

// The slash test keeps "/device" from counting as below "/dev". `folder` must come without a
// trailing slash.
bool IsAtOrBelow(std::string_view path, std::string_view folder) {
  return path == folder ||
         (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

bool IsStrictlyBelow(std::string_view path, std::string_view folder) {
  // The length test asks for at least one character after the slash and keeps the index in range.
  return path.size() > folder.size() + 1 && path.starts_with(folder) && path[folder.size()] == '/';
}

bool IsSystemArea(std::string_view mountPoint) {
  // Must come before the "/run" test, which would also take in the removable media mounted here.
  // "/run/media" itself remains a system area.
  if (IsStrictlyBelow(mountPoint, "/run/media")) return false;
  return IsAtOrBelow(mountPoint, "/proc") || IsAtOrBelow(mountPoint, "/sys") ||
         IsAtOrBelow(mountPoint, "/dev") || IsAtOrBelow(mountPoint, "/run");
}

// "8:1" gives 8 and 1. The numbers may be partly written when this returns false, so the caller
// must drop the entry.
bool ParseDevice(const std::string& text, unsigned& major, unsigned& minor) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  try {
    size_t used = 0;
    major = static_cast<unsigned>(std::stoul(text.substr(0, colon), &used));
    // stoul stops at the first character that is no digit; comparing the count rejects "8x:1".
    // Empty or too large numbers throw and end in the handler.
    if (used != colon) return false;
    minor = static_cast<unsigned>(std::stoul(text.substr(colon + 1), &used));
    return used == text.size() - colon - 1;
  } catch (const std::exception&) {
    return false;
  }
}

bool ParseId(const std::string& text, int& id) {
  try {
    size_t used = 0;
    id = std::stoi(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

// The kernel escapes only space, tab, newline and backslash in its fields;
// CR, VT and FF stand raw in them, so a space alone separates.
std::vector<std::string> SpaceSeparated(std::string_view line) {
  std::vector<std::string> fields;
  while (!line.empty()) {
    const size_t space = line.find(' ');
    // A space at position 0 means an empty field, so a run of spaces separates like a single one.
    if (space != 0) fields.emplace_back(line.substr(0, space));
    if (space == std::string_view::npos) break;
    line.remove_prefix(space + 1);
  }
  return fields;
}

bool ParseLine(const std::string& line, MountEntry& entry) {
  const std::vector<std::string> f = SpaceSeparated(line);
  // Six fixed fields, any number of optional ones, "-", then three more.
  const auto dash = std::find(f.begin() + std::min<size_t>(f.size(), 6), f.end(), "-");
  // Six fields, the dash and three more make at least 10. "22 1 8:2 / / rw shared:1 - ext4
  // /dev/sda2 rw" has 11, with the dash at index 7 and four fields from there to the end.
  if (f.size() < 10 || dash == f.end() || f.end() - dash < 4) return false;
  if (!ParseId(f[0], entry.mountId) || !ParseId(f[1], entry.parentId)) return false;
  if (!ParseDevice(f[2], entry.major, entry.minor)) return false;
  // Unescaping has to wait until the line is split: a decoded space in a path would otherwise cut
  // the field in two.
  entry.root = UnescapeMountPath(f[3]);
  entry.mountPoint = UnescapeMountPath(f[4]);
  while (entry.mountPoint.size() > 1 && entry.mountPoint.back() == '/') entry.mountPoint.pop_back();
  entry.mountOptions = f[5];
  entry.fsType = UnescapeMountPath(dash[1]);
  entry.source = UnescapeMountPath(dash[2]);
  entry.superOptions = dash[3];
  return !entry.mountPoint.empty() && entry.mountPoint.front() == '/';
}

// The name must fill the option or end at "=": "compress" matches "compress=zstd" but not
// "compress-force=zstd", which needs a question of its own.
bool HasOption(std::string_view options, std::string_view name) {
  while (!options.empty()) {
    const size_t comma = options.find(',');
    const std::string_view option = options.substr(0, comma);
    if (option == name ||
        (option.starts_with(name) && option.size() > name.size() && option[name.size()] == '='))
      return true;
    if (comma == std::string_view::npos) break;
    options.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

std::string UnescapeMountPath(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  auto octal = [](char c) { return c >= '0' && c <= '7'; };
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash without three octal digits after it is copied unchanged.
    if (text[i] == '\\' && i + 3 < text.size() && octal(text[i + 1]) && octal(text[i + 2]) &&
        octal(text[i + 3])) {
      // `\040` gives 0 * 64 + 4 * 8 + 0 = 32, a space.
      out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<MountEntry> ParseMountInfo(std::istream& in) {
  std::vector<MountEntry> mounts;
  for (std::string line; std::getline(in, line);) {
    MountEntry entry;
    // A line that does not parse is left out and the rest of the table still counts.
    if (ParseLine(line, entry)) mounts.push_back(std::move(entry));
  }
  return mounts;
}

// Searches from the end, so of several mounts at one place the last listed is found. The pointer
// leads into `mounts` and lasts only while that vector is unchanged.
const MountEntry* FindMount(const std::vector<MountEntry>& mounts, std::string_view mountPoint) {
  for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
    if (it->mountPoint == mountPoint) return &*it;
  return nullptr;
}

std::vector<MountEntry> SelectDrives(const std::vector<MountEntry>& mounts,
                                     const std::function<bool(const std::string&)>& isDirectory) {
  // A mount whose child sits at the same place is covered by it and cannot be read.
  std::map<std::pair<int, std::string>, bool> covered;
  // The key is the parent's id with the child's place: mount 41 at "/mnt" with parent 30 marks
  // {30, "/mnt"}, which is what mount 30 looks up for itself below.
  for (const MountEntry& m : mounts) covered[{m.parentId, m.mountPoint}] = true;

  // Same device and root: one drive, at the shortest mount point.
  std::map<std::tuple<unsigned, unsigned, std::string>, MountEntry> byFileSystem;
  for (const MountEntry& m : mounts) {
    if (covered.count({m.mountId, m.mountPoint}) != 0) continue;
    // "/" skips the tests of type, place and directory, but not the one for being covered.
    if (m.mountPoint != "/") {
      if (Contains(kPseudoFileSystems, m.fsType) || IsSystemArea(m.mountPoint)) continue;
      // Asked last, so the callback never has to touch a pseudo file system or a system area.
      if (!isDirectory(m.mountPoint)) continue;
    }
    // With the root in the key, two btrfs subvolumes of one device remain two drives, while a
    // second mount of the same root is merged.
    auto key = std::make_tuple(m.major, m.minor, m.root);
    auto [it, inserted] = byFileSystem.try_emplace(key, m);
    const std::string& kept = it->second.mountPoint;
    // Between "/mnt/b", "/mnt/a" and "/data" the shorter "/data" wins; without it "/mnt/a" would,
    // by byte order. The order of the table therefore does not matter.
    if (!inserted &&
        (m.mountPoint.size() < kept.size() || (m.mountPoint.size() == kept.size() && m.mountPoint < kept)))
      it->second = m;
  }

  std::vector<MountEntry> drives;
  for (auto& [key, m] : byFileSystem) drives.push_back(std::move(m));
  // The map is ordered by device number, so the list is sorted again by mount point.
  std::sort(drives.begin(), drives.end(),
            [](const MountEntry& a, const MountEntry& b) { return a.mountPoint < b.mountPoint; });
  return drives;
}

// The file system type is tested before the place, so a disc mounted below "/media" is an
// OpticalDisc and a network share there is Remote.
MountMedium MediumOf(const MountEntry& mount, bool removableDevice) {
  const std::string_view type = mount.fsType;
  if (type == "tmpfs" || type == "ramfs") return MountMedium::RamDisk;
  if (IsRemote(type)) return MountMedium::Remote;
  if (type == "iso9660" || type == "udf") return MountMedium::OpticalDisc;
  if (removableDevice || IsStrictlyBelow(mount.mountPoint, "/media") ||
      IsStrictlyBelow(mount.mountPoint, "/run/media"))
    return MountMedium::Removable;
  return MountMedium::Fixed;
}

bool IsCompressedMount(const MountEntry& mount) {
  if (mount.fsType != "btrfs") return false;
  // Either option string is enough, the file system's own or that of the single mount.
  for (const std::string* options : {&mount.superOptions, &mount.mountOptions})
    if (HasOption(*options, "compress") || HasOption(*options, "compress-force")) return true;
  return false;
}

// An ext4 mount at "/" without a label reads "/ [ext4]".
std::string DriveSelectorText(const MountEntry& mount, std::string_view label) {
  return mount.mountPoint + " [" + std::string(label.empty() ? std::string_view(mount.fsType) : label) + "]";
}
