// The mount table and the rules that make some of its file systems drives.
// The parser and the rules are plain functions over text and values, so that
// tests can feed them; drives.h asks the running system.
#pragma once

#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// One line of /proc/self/mountinfo, paths unescaped.
struct MountEntry {
  int mountId = 0;
  int parentId = 0;
  unsigned major = 0;
  unsigned minor = 0;
  std::string root;        // the folder of the file system that is mounted
  std::string mountPoint;  // no trailing "/" except for "/" itself
  std::string mountOptions;
  std::string fsType;  // with its subtype: "fuse.sshfs"
  std::string source;
  std::string superOptions;
};

// Fields are separated by single spaces only. Malformed lines are left out.
std::vector<MountEntry> ParseMountInfo(std::istream& in);

// Undoes the \ooo escapes of mountinfo paths (space, tab, newline, backslash).
std::string UnescapeMountPath(std::string_view text);

// The drives among `mounts`, sorted by mount point: pseudo file systems
// (squashfs and overlay among them),
// mounts below /proc, /sys, /dev and /run (but not /run/media), mounts hidden
// under a later mount at the same place and mounts whose target is not a
// directory are left out; "/" always stays. A file system mounted at several
// places (same device, same root) is kept at its shortest mount point.
std::vector<MountEntry> SelectDrives(const std::vector<MountEntry>& mounts,
                                     const std::function<bool(const std::string&)>& isDirectory);

// The entry visible at `mountPoint` (the last one mounted there), or none.
const MountEntry* FindMount(const std::vector<MountEntry>& mounts, std::string_view mountPoint);

// What a mount's file system lives on.
enum class MountMedium { Fixed, Removable, Remote, OpticalDisc, RamDisk };

// The medium of a mount; `removableDevice` is what sysfs says of its block
// device.
MountMedium MediumOf(const MountEntry& mount, bool removableDevice);

// btrfs mounted with compress or compress-force.
bool IsCompressedMount(const MountEntry& mount);

// "MOUNT [label]", or "MOUNT [type]" when the file system has no label.
std::string DriveSelectorText(const MountEntry& mount, std::string_view label);
