/*
 * Tests the way from the kernel's mount table to the list of drives. ParseMountInfo turns text
 * into entries, SelectDrives keeps those worth showing, and further functions derive type,
 * compression, label and display text from a single entry. The table text, the folder check and
 * the folders standing in for /sys and the label links are supplied by the tests, so results do
 * not depend on the machine. Two tests do touch the system, with real mounts and a device node,
 * and skip themselves where they lack the rights.
 */
#include "platform/mount_table.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "scan/drive_info.h"

namespace fs = std::filesystem;

namespace {

// What a desktop with a container-style root, a USB stick, bind mounts and a
// network share shows.
constexpr const char* kMountInfo =
    "22 28 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
    "23 28 0:22 / /sys rw,nosuid,nodev,noexec,relatime shared:2 - sysfs sysfs rw\n"
    "24 28 0:5 / /dev rw,nosuid,relatime shared:8 - devtmpfs udev rw,size=8g\n"
    "26 24 0:24 / /dev/shm rw,nosuid,nodev shared:9 - tmpfs tmpfs rw\n"
    "28 1 0:30 / / rw,relatime - overlay overlay rw,lowerdir=/l,upperdir=/u,workdir=/w\n"
    "29 28 0:25 / /run rw,nosuid,nodev,noexec,relatime shared:5 - tmpfs tmpfs rw,size=1g,mode=755\n"
    "30 29 0:26 / /run/user/1000 rw,nosuid,nodev,relatime shared:300 - tmpfs tmpfs rw,size=1g,uid=1000\n"
    "31 29 8:17 / /run/media/alice/USB\\040STICK rw,nosuid,nodev,relatime shared:400 - vfat /dev/sdb1 rw\n"
    "32 28 8:2 / /home rw,relatime shared:30 - ext4 /dev/sda2 rw\n"
    "33 28 8:2 / /srv/home rw,relatime shared:30 - ext4 /dev/sda2 rw\n"
    "34 28 8:2 /alice /mnt/alice rw,relatime shared:30 master:4 - ext4 /dev/sda2 rw\n"
    "35 28 8:2 /etc/hosts /etc/hosts rw,relatime - ext4 /dev/sda2 rw\n"
    "36 28 0:40 / /mnt/data rw,relatime - ext4 /dev/sdc1 rw\n"
    "37 36 8:33 / /mnt/data rw,relatime - btrfs /dev/sdc1 rw,compress=zstd:3,space_cache=v2\n"
    "38 28 0:41 / /mnt/share rw,relatime - fuse.sshfs alice@host: rw,user_id=0\n"
    "39 28 0:42 / /proc/sys/fs/binfmt_misc rw,relatime - binfmt_misc binfmt_misc rw\n"
    "40 28 0:43 / /tmp/x rw - cgroup2 cgroup2 rw\n"
    "41 28 0:44 / /a\\134b\\011c rw - ext4 /dev/sdd1 rw\n"
    "broken line without fields\n"
    "42 28 0:45 / /missing-separator rw ext4 /dev/sde1 rw\n";

// Tests address these entries by index, so a line added to the table must go behind those in use
// or the indices must move with it.
std::vector<MountEntry> Parsed() {
  std::istringstream in(kMountInfo);
  return ParseMountInfo(in);
}

TEST(MountInfoParser, ReadsEveryWellFormedLine) {
  const std::vector<MountEntry> mounts = Parsed();
  // Of the 20 lines, one has no fields and one lacks the " - " that ends the optional fields. That
  // separator has to be searched for, because the number of optional fields varies: the /mnt/alice
  // line has two and /etc/hosts none.
  ASSERT_EQ(mounts.size(), 18u) << "the two malformed lines are left out";
  const MountEntry& usb = mounts[7];
  EXPECT_EQ(usb.mountId, 31);
  EXPECT_EQ(usb.parentId, 29);
  EXPECT_EQ(usb.major, 8u);
  EXPECT_EQ(usb.minor, 17u);
  EXPECT_EQ(usb.root, "/");
  EXPECT_EQ(usb.mountPoint, "/run/media/alice/USB STICK");
  EXPECT_EQ(usb.fsType, "vfat");
  EXPECT_EQ(usb.source, "/dev/sdb1");
  EXPECT_EQ(mounts[10].root, "/alice");
  EXPECT_EQ(mounts[13].superOptions, "rw,compress=zstd:3,space_cache=v2");
  // Both escapes are undone: \134 becomes the backslash and \011 a tab.
  EXPECT_EQ(mounts[17].mountPoint, "/a\\b\tc");
}

TEST(MountInfoParser, SplitsOnSpacesOnly) {
  // The kernel leaves CR, VT and FF raw in paths; only space separates fields.
  std::istringstream in(
      "50 28 8:2 /src\rdir /mnt/a\rb rw,relatime - ext4 /dev/sda2 rw\n"
      "51 28 8:3 / /mnt/v\vf\f rw - ext4 /dev/sda3 rw\n");
  const std::vector<MountEntry> mounts = ParseMountInfo(in);
  ASSERT_EQ(mounts.size(), 2u);
  EXPECT_EQ(mounts[0].root, "/src\rdir");
  EXPECT_EQ(mounts[0].mountPoint, "/mnt/a\rb");
  EXPECT_EQ(mounts[0].fsType, "ext4");
  EXPECT_EQ(mounts[1].mountPoint, "/mnt/v\vf\f");
  EXPECT_EQ(mounts[1].source, "/dev/sda3");
}

TEST(MountInfoParser, UnescapesOctalSequencesOnly) {
  struct Case {
    // An escape is a backslash with exactly three octal digits. "\04" is too short, "\999" is not
    // octal and a backslash at the end has nothing behind it, so all three stay as they are.
    const char *escaped, *plain;
  } cases[] = {
      {"/media/My\\040Disk", "/media/My Disk"},
      {"/a\\012b", "/a\nb"},
      {"/back\\134slash", "/back\\slash"},
      {"/short\\04", "/short\\04"},
      {"/not\\999", "/not\\999"},
      {"/end\\", "/end\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnescapeMountPath(c.escaped), c.plain) << c.escaped;
}

TEST(MountInfoParser, TheRunningSystemsTableKeepsCrVtAndFfInAMountPoint) {
  char pattern[] = "/tmp/moltaru-mountinfo-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  std::vector<fs::path> mounted;
  for (const char* name : {"a\rb", "c\vd", "e\ff"}) {
    fs::create_directories(folder / name);
    // Mounting needs privileges; a failure is only noted by its absence from mounted and decides
    // further down whether the test is skipped.
    if (mount("tmpfs", (folder / name).c_str(), "tmpfs", 0, "size=64k") == 0)
      mounted.push_back(folder / name);
  }
  // An ordinary folder with the name that "a\rb" would have if it were cut at the CR. It is no
  // mount point, so it must not turn up in the result.
  fs::create_directories(folder / "a");
  std::vector<std::string> found;
  for (const MountEntry& m : ReadMountTable())
    if (m.mountPoint.starts_with(folder.string())) found.push_back(m.mountPoint);
  // Unmounting comes before remove_all, and both come before the skip and the comparison, so no
  // outcome leaves mounts or folders behind.
  for (const fs::path& p : mounted) umount(p.c_str());
  fs::remove_all(folder);
  if (mounted.size() != 3) GTEST_SKIP() << "cannot mount a tmpfs here (not root?)";
  EXPECT_EQ(found, (std::vector<std::string>{(folder / "a\rb").string(), (folder / "c\vd").string(),
                                             (folder / "e\ff").string()}));
}

TEST(DriveSelection, SnapPackagesAndContainerOverlaysAreNoDrives) {
  std::istringstream in(
      "70 72 7:3 / /snap/core22/1234 ro,nodev,relatime - squashfs /dev/loop3 ro\n"
      "71 72 0:60 / /var/lib/docker/overlay2/abc/merged rw - overlay overlay rw,lowerdir=/l\n"
      "72 1 0:61 / / rw - overlay overlay rw,lowerdir=/l\n"
      "73 72 8:1 / /home rw - ext4 /dev/sda1 rw\n");
  std::vector<std::string> ids;
  // The folder check accepts everything here, so the snap package and the container layer are
  // dropped for their file system and place alone. An overlay mounted at / stays.
  for (const MountEntry& m : SelectDrives(ParseMountInfo(in), [](const std::string&) { return true; }))
    ids.push_back(m.mountPoint);
  EXPECT_EQ(ids, (std::vector<std::string>{"/", "/home"}));
}

TEST(DriveSelection, KeepsRealFileSystemsOncePerDeviceAndRoot) {
  // A single file can be a mount point too, as /etc/hosts is in the table; the check passed in
  // lets SelectDrives refuse it.
  const auto isDirectory = [](const std::string& path) { return path != "/etc/hosts"; };
  std::vector<std::string> ids;
  for (const MountEntry& m : SelectDrives(Parsed(), isDirectory)) ids.push_back(m.mountPoint);
  // /srv/home is missing because it shows the same device and root as /home. /mnt/alice shares the
  // device but starts at /alice, so it counts as a drive of its own. The doubly mounted /mnt/data
  // appears once, and the list is sorted by mount point.
  EXPECT_EQ(ids, (std::vector<std::string>{"/", "/a\\b\tc", "/home", "/mnt/alice", "/mnt/data", "/mnt/share",
                                           "/run/media/alice/USB STICK"}));
}

TEST(DriveSelection, TheRootIsAlwaysADriveAndTheShortestBindWins) {
  std::istringstream in(
      "50 1 0:60 / /srv/root-bind rw - proc proc rw\n"
      "51 1 8:1 / /srv/long-name rw - ext4 /dev/sda1 rw\n"
      "52 1 8:1 / /srv/b rw - ext4 /dev/sda1 rw\n"
      "53 1 8:1 / /srv/a rw - ext4 /dev/sda1 rw\n"
      "54 1 0:60 / / rw - proc proc rw\n");
  std::vector<std::string> ids;
  // This check refuses every path and / is even a proc mount here, yet / stays. The bind of the
  // same device listed before it does not take its place.
  for (const MountEntry& m : SelectDrives(ParseMountInfo(in), [](const std::string&) { return false; }))
    ids.push_back(m.mountPoint);
  EXPECT_EQ(ids, (std::vector<std::string>{"/"}))
      << "a pseudo file system and non-folders are no drives, except at /";

  std::istringstream binds(
      "51 1 8:1 / /srv/long-name rw - ext4 /dev/sda1 rw\n"
      "52 1 8:1 / /srv/b rw - ext4 /dev/sda1 rw\n"
      "53 1 8:1 / /srv/a rw - ext4 /dev/sda1 rw\n");
  ids.clear();
  for (const MountEntry& m : SelectDrives(ParseMountInfo(binds), [](const std::string&) { return true; }))
    ids.push_back(m.mountPoint);
  // The longest path loses first. /srv/a and /srv/b are equally long, so the alphabet decides and
  // not the order in the table, where /srv/a comes last.
  EXPECT_EQ(ids, (std::vector<std::string>{"/srv/a"}));
}

TEST(DriveSelection, FindMountGivesTheVisibleMount) {
  const std::vector<MountEntry> mounts = Parsed();
  const MountEntry* data = FindMount(mounts, "/mnt/data");
  ASSERT_NE(data, nullptr);
  // Two mounts lie on this path, and the later one hides the ext4 mount beneath it.
  EXPECT_EQ(data->fsType, "btrfs");
  EXPECT_EQ(FindMount(mounts, "/mnt"), nullptr);
  // The path is compared as it stands, so callers must pass it without a trailing slash.
  EXPECT_EQ(FindMount(mounts, "/mnt/data/"), nullptr);
}

// Fills in only what the type and text functions are tested with; tests that need a source or
// device numbers set them afterwards.
MountEntry Mount(const char* fsType, const char* mountPoint, const char* superOptions = "rw") {
  MountEntry m;
  m.fsType = fsType;
  m.mountPoint = mountPoint;
  m.superOptions = superOptions;
  m.mountOptions = "rw,relatime";
  return m;
}

TEST(DriveTypes, FollowTheFileSystemTheDeviceAndThePlace) {
  struct Case {
    const char *fsType, *mountPoint;
    // Stands for the answer of IsRemovableDevice. The file system is judged first: a ramfs stays a
    // RAM disk and an iso9660 an optical disc even with this set. Next come this flag and the
    // place under /media or /run/media. "/mediathek" shows that the folder name must match in
    // full.
    bool removable;
    MountMedium medium;
    uint32_t type;
  } cases[] = {
      {"tmpfs", "/tmp", false, MountMedium::RamDisk, kDriveRamDisk},
      {"ramfs", "/mnt/r", true, MountMedium::RamDisk, kDriveRamDisk},
      {"nfs4", "/net", false, MountMedium::Remote, kDriveRemote},
      {"cifs", "/mnt/win", false, MountMedium::Remote, kDriveRemote},
      {"fuse.sshfs", "/mnt/s", false, MountMedium::Remote, kDriveRemote},
      {"fuse.glusterfs", "/mnt/g", false, MountMedium::Remote, kDriveRemote},
      {"9p", "/mnt/host", false, MountMedium::Remote, kDriveRemote},
      {"iso9660", "/media/cd", true, MountMedium::OpticalDisc, kDriveCdRom},
      {"udf", "/mnt/dvd", false, MountMedium::OpticalDisc, kDriveCdRom},
      {"ext4", "/mnt/stick", true, MountMedium::Removable, kDriveRemovable},
      {"vfat", "/media/USB", false, MountMedium::Removable, kDriveRemovable},
      {"exfat", "/run/media/alice/CARD", false, MountMedium::Removable, kDriveRemovable},
      {"ext4", "/mediathek", false, MountMedium::Fixed, kDriveFixed},
      {"ext4", "/", false, MountMedium::Fixed, kDriveFixed},
      {"overlay", "/", false, MountMedium::Fixed, kDriveFixed},
      {"fuse", "/mnt/f", false, MountMedium::Fixed, kDriveFixed},
  };
  for (const Case& c : cases) {
    const MountMedium medium = MediumOf(Mount(c.fsType, c.mountPoint), c.removable);
    EXPECT_EQ(medium, c.medium) << c.fsType << " " << c.mountPoint;
    EXPECT_EQ(DriveTypeOf(medium), c.type) << c.fsType << " " << c.mountPoint;
  }
}

TEST(DriveTypes, OnlyBtrfsWithCompressionIsCompressed) {
  struct Case {
    // Option names are compared whole, with or without a value: "compress" and
    // "compress-force=lzo" count, "compressed=1" does not. On ext4 the same option means nothing
    // here.
    const char *fsType, *superOptions;
    bool compressed;
  } cases[] = {
      {"btrfs", "rw,compress=zstd:3,space_cache=v2", true},
      {"btrfs", "rw,compress-force=lzo", true},
      {"btrfs", "rw,compress", true},
      {"btrfs", "rw,space_cache=v2,subvol=/home", false},
      {"btrfs", "rw,compressed=1", false},
      {"ext4", "rw,compress=zstd", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsCompressedMount(Mount(c.fsType, "/", c.superOptions)), c.compressed)
        << c.fsType << " " << c.superOptions;
}

TEST(DriveTypes, SelectorTextShowsTheLabelElseTheType) {
  EXPECT_EQ(DriveSelectorText(Mount("ext4", "/home"), ""), "/home [ext4]");
  EXPECT_EQ(DriveSelectorText(Mount("vfat", "/media/USB"), "BACKUP"), "/media/USB [BACKUP]");
}

// A folder tree that stands in for /sys or /dev/disk/by-label.
class FakeSystemTree : public ::testing::Test {
 protected:
  // Each test gets a folder of its own, which TearDown removes with everything in it.
  void SetUp() override {
    char pattern[] = "/tmp/moltaru-sys-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  void WriteFile(const fs::path& relative, const std::string& text) {
    fs::create_directories((root_ / relative).parent_path());
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next step reads it.
    std::ofstream(root_ / relative) << text;
  }
  // A block device folder under devices/ with its dev/block link.
  void BlockDevice(const std::string& majorMinor, const fs::path& devicePath, const char* removable,
                   bool partition) {
    // The removable flag belongs to the whole disk. For a partition such as block/sda/sda1 it is
    // therefore written one folder up, in block/sda, where the tested code has to look for it.
    const fs::path disk = partition ? devicePath.parent_path() : devicePath;
    WriteFile("devices" / disk / "removable", removable);
    if (partition) WriteFile("devices" / devicePath / "partition", "1\n");
    fs::create_directories(root_ / "dev/block");
    // The target is relative to the folder of the link: from dev/block two steps up lead to root_,
    // then down into devices.
    fs::create_directory_symlink("../../devices" / devicePath, root_ / "dev/block" / majorMinor);
  }

  fs::path root_;
};

TEST_F(FakeSystemTree, RemovableDevicesByFlagOrBus) {
  BlockDevice("8:0", "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda", "0\n", false);
  BlockDevice("8:1", "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda1", "0\n", true);
  // The flag says 0 but the path runs over a USB bus, which must be enough to make the device
  // removable; the mmc card below is the same case.
  BlockDevice("8:17", "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/block/sdb/sdb1", "0\n",
              true);
  BlockDevice("179:1", "platform/fe340000.mmc/mmc_host/mmc0/mmc0:0001/block/mmcblk0/mmcblk0p1", "0\n", true);
  BlockDevice("11:0", "pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0", "1\n", false);
  // The opposite case: no such bus in the path, but the flag of the parent disk sdc is 1.
  BlockDevice("8:33", "pci0000:00/0000:00:17.0/ata3/host2/target2:0:0/2:0:0:0/block/sdc/sdc1", "1\n", true);
  struct Case {
    unsigned major, minor;
    bool removable;
  } cases[] = {
      {8, 0, false}, {8, 1, false}, {8, 17, true},  {179, 1, true},
      {11, 0, true}, {8, 33, true}, {0, 45, false},  // anonymous devices: tmpfs, overlay, network
      {9, 9, false},                                 // not in sysfs
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsRemovableDevice(c.major, c.minor, root_), c.removable) << c.major << ":" << c.minor;
  // 8:17 is removable in the tree above, so the false answer here comes from the missing folder
  // alone.
  EXPECT_FALSE(IsRemovableDevice(8, 17, (root_ / "nowhere").string()));
}

TEST_F(FakeSystemTree, LabelsFromTheLinksToTheDevice) {
  // Plain files take the place of devices, so only the resolved paths can tell the two apart.
  WriteFile("dev/sda1", "");
  WriteFile("dev/sdb1", "");
  fs::create_directories(root_ / "by-label");
  fs::create_symlink("../dev/sda1", root_ / "by-label/BACKUP");
  // The link's name is the label in escaped form; its target tells which device it belongs to.
  fs::create_symlink("../dev/sdb1", root_ / "by-label/My\\x20Disk");
  fs::create_symlink(root_ / "dev/sda1", root_ / "sda1-alias");
  const std::string labels = (root_ / "by-label").string();

  MountEntry m = Mount("ext4", "/mnt/x");
  m.source = (root_ / "dev/sda1").string();
  EXPECT_EQ(DriveLabel(m, labels), "BACKUP");
  m.source = (root_ / "sda1-alias").string();
  EXPECT_EQ(DriveLabel(m, labels), "BACKUP") << "the source is resolved like the links";
  m.source = (root_ / "dev/sdb1").string();
  EXPECT_EQ(DriveLabel(m, labels), "My Disk") << "udev's \\x20 is a blank";
  // A source that is no path to a device, and a missing label folder, both give an empty label
  // rather than an error.
  m.source = "tmpfs";
  EXPECT_EQ(DriveLabel(m, labels), "");
  EXPECT_EQ(DriveLabel(m, (root_ / "no-such-folder").string()), "");
}

TEST_F(FakeSystemTree, LabelOfADeviceKnownByNumberOnly) {
  // /dev/root and the like name no file; the device numbers still match.
  const fs::path node = root_ / "node";
  // Making a device node needs privileges, hence the skip. The numbers 254 and 7 have to match
  // those given to the entry below.
  if (mknod(node.c_str(), S_IFBLK | 0600, makedev(254, 7)) != 0)
    GTEST_SKIP() << "cannot make a block device node here (" << std::strerror(errno) << ")";
  fs::create_directories(root_ / "by-label");
  fs::create_symlink(node, root_ / "by-label/SYSTEM");
  MountEntry m = Mount("ext4", "/");
  // The source cannot be resolved to the node, so only the major and minor numbers connect the
  // mount with the link's target.
  m.source = "/dev/root";
  m.major = 254;
  m.minor = 7;
  EXPECT_EQ(DriveLabel(m, (root_ / "by-label").string()), "SYSTEM");
  // One number off must lose the label; a match on the major number alone would hand it to a
  // neighbouring device.
  m.minor = 8;
  EXPECT_EQ(DriveLabel(m, (root_ / "by-label").string()), "");
}

}  // namespace
