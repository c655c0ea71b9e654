/*
 * Renames an entry into a Trash folder on its own mount and leaves a .trashinfo record for it.
 * MoveEntryToTrash opens the entry's parent, takes the mount ID from it and looks for a Trash with
 * the same ID: the home Trash first, then the one OpenVolumeTrash picks at the top of the volume.
 * MoveInto then writes the record and does the rename, working on the directory descriptors held
 * in TrashFolders rather than on paths. errno carries the reason for a failure back through these
 * calls.
 */
#include "platform/trash_entry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/unique_fd.h"

namespace {

constexpr size_t kNameMax = 255;
constexpr std::string_view kInfoSuffix = ".trashinfo";
// Enough for every sane Trash; a folder that already holds this many entries
// of one name makes the move fail rather than loop on.
constexpr int kMaxNumberedNames = 10000;

bool StatAt(int dir, const char* path, int flags, struct statx& sx) {
  // With an empty path and AT_EMPTY_PATH this examines the descriptor `dir` itself. An answer
  // without a mount ID counts as failure, since the callers compare that ID.
  return statx(dir, path, flags | AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MODE | STATX_UID | STATX_MNT_ID,
               &sx) == 0 &&
         (sx.stx_mask & STATX_MNT_ID) != 0;
}

// A directory of this user's Trash, made when missing: it must be a real
// directory (no link) owned by `uid` on the mount `mountId`.
UniqueFd OpenOwnDirectory(int at, const std::string& name, uid_t uid, uint64_t mountId) {
  if (mkdirat(at, name.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // Owner and mount are checked on the opened descriptor, not on the name, so the directory
  // checked is the one used later even if the name is replaced meanwhile.
  UniqueFd dir(openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct statx sx;
  if (!dir.ok() || !StatAt(dir.get(), "", AT_EMPTY_PATH, sx)) return {};
  if (sx.stx_uid != uid || sx.stx_mnt_id != mountId) {
    errno = sx.stx_uid != uid ? EPERM : EXDEV;
    return {};
  }
  return dir;
}

struct TrashFolders {
  UniqueFd files;
  UniqueFd info;
};

// On false, `out` may hold one open folder; a later call replaces both.
bool OpenFolders(int trash, uid_t uid, uint64_t mountId, TrashFolders& out) {
  out.files = OpenOwnDirectory(trash, "files", uid, mountId);
  out.info = OpenOwnDirectory(trash, "info", uid, mountId);
  return out.files.ok() && out.info.ok();
}

void MakeDirectories(const std::string& path) {
  // The search starts at 1 to skip the leading slash: /home/a/b makes /home and /home/a here, then
  // the whole path below. Results are ignored, as a folder may already exist; the caller finds out
  // by opening the last one.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0700);
  mkdir(path.c_str(), 0700);
}

uint64_t MountIdOf(const std::string& path) {
  struct statx sx;
  return StatAt(AT_FDCWD, path.c_str(), 0, sx) ? sx.stx_mnt_id : 0;
}

std::string ParentPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// The highest folder above `root` that is still on its mount.
std::string TopDirectory(const std::string& root, uint64_t mountId) {
  std::string top = root;
  // From /mnt/usb/docs on a volume mounted at /mnt/usb, the climb reaches /mnt/usb and stops, as
  // /mnt has another mount ID.
  while (top != "/") {
    const std::string up = ParentPath(top);
    if (MountIdOf(up) != mountId) break;
    top = up;
  }
  return top;
}

std::string Join(std::string head, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (!head.empty() && head.back() != '/') head += '/';
    head += name;
  }
  return head;
}

std::string LocalTimeText(std::time_t when) {
  struct tm local;
  char text[32] = "";
  if (localtime_r(&when, &local) != nullptr) strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The Trash of the entry's volume: .Trash/$uid under a sticky .Trash that is
// no link, else .Trash-$uid.
// `folder` is set to the one chosen, below `top`.
bool OpenVolumeTrash(const std::string& top, uid_t uid, uint64_t mountId, TrashFolders& out,
                     std::string& folder) {
  UniqueFd topDir(open(top.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct statx sx;
  if (!topDir.ok() || !StatAt(topDir.get(), "", AT_EMPTY_PATH, sx)) return false;
  // TopDirectory compares only the folders above the root, not the root itself, so the mount is
  // checked here.
  if (sx.stx_mnt_id != mountId) {
    errno = EXDEV;
    return false;
  }
  const std::string own = std::to_string(uid);
  // In a sticky directory a user cannot rename or delete another user's folder, which a Trash
  // shared by users depends on. If no folder can be opened in it, .Trash-$uid is tried next.
  if (StatAt(topDir.get(), ".Trash", 0, sx) && S_ISDIR(sx.stx_mode) && (sx.stx_mode & S_ISVTX) != 0) {
    UniqueFd shared(openat(topDir.get(), ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (shared.ok()) {
      UniqueFd mine = OpenOwnDirectory(shared.get(), own, uid, mountId);
      folder = Join(top, {".Trash", own});
      if (mine.ok() && OpenFolders(mine.get(), uid, mountId, out)) return true;
    }
  }
  UniqueFd mine = OpenOwnDirectory(topDir.get(), ".Trash-" + own, uid, mountId);
  folder = Join(top, {".Trash-" + own});
  return mine.ok() && OpenFolders(mine.get(), uid, mountId, out);
}

// Makes NAME.trashinfo (or NAME.2.trashinfo, ...) with O_EXCL, then renames
// the entry to the same name in files/; the rename never replaces anything.
bool MoveInto(const TrashFolders& trash, int parent, const std::string& name, const std::string& info) {
  for (int n = 1; n <= kMaxNumberedNames; ++n) {
    const std::string suffix = n == 1 ? "" : "." + std::to_string(n);
    // The record and the entry share one name, so it must leave room for .trashinfo: 255 - 10
    // gives 245 bytes, and 243 with the suffix .2. A longer name is cut here, while Path= in the
    // record keeps it whole.
    const size_t room = kNameMax - kInfoSuffix.size() - suffix.size();
    const std::string trashed = name.substr(0, std::min(name.size(), room)) + suffix;
    const std::string infoName = trashed + std::string(kInfoSuffix);
    UniqueFd file(openat(trash.info.get(), infoName.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.ok()) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool written = WriteAll(file.get(), info);
    file = UniqueFd();
    if (written && renameat2(parent, name.c_str(), trash.files.get(), trashed.c_str(), RENAME_NOREPLACE) == 0)
      return true;
    // unlinkat may change errno, so the earlier reason is kept across it. EEXIST from the rename
    // means files/ already holds this name without a record, and the next number is tried.
    const int error = errno;
    unlinkat(trash.info.get(), infoName.c_str(), 0);
    errno = error;
    if (!written || error != EEXIST) return false;
  }
  return false;
}

}  // namespace

std::string HomeTrashDirectory() {
  const char* data = getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/Trash";
  const char* home = getenv("HOME");
  std::string base = home != nullptr && home[0] == '/' ? home : "";
  if (base.empty()) {
    const passwd* user = getpwuid(geteuid());
    if (user != nullptr && user->pw_dir != nullptr) base = user->pw_dir;
  }
  return base + "/.local/share/Trash";
}

std::string PercentEncodePath(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : bytes) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (kept) {
      out += static_cast<char>(c);
    } else {
      // For the byte 0xC3 the high half, 12, gives C and the low half gives 3: %C3.
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

bool MoveEntryToTrash(const EntryLocation& where, EntryKind expected, const std::string& homeTrash,
                      std::time_t when, std::string* trashFolder) {
  errno = 0;
  const UniqueFd parent = OpenParentOfEntry(where);
  struct statx sx;
  if (!parent.ok() || !StatAt(parent.get(), "", AT_EMPTY_PATH, sx)) return false;
  const uint64_t mountId = sx.stx_mnt_id;
  const std::string& name = where.names.back();
  if (!StatAt(parent.get(), name.c_str(), 0, sx)) return false;
  if (!IsKind(sx.stx_mode, expected)) {
    errno = 0;  // not a failure of the system: the entry changed
    return false;
  }

  const uid_t uid = geteuid();
  TrashFolders trash;
  std::string original;
  MakeDirectories(homeTrash);
  std::string folder = homeTrash;
  UniqueFd home(open(homeTrash.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  // A rename cannot cross mounts, so the home Trash serves only entries on its own mount.
  if (home.ok() && StatAt(home.get(), "", AT_EMPTY_PATH, sx) && sx.stx_mnt_id == mountId &&
      OpenFolders(home.get(), uid, mountId, trash)) {
    original = Join(where.root, where.names);
  } else {
    // The volume's Trash names the entry relative to the top of the volume.
    const std::string top = TopDirectory(where.root, mountId);
    if (!OpenVolumeTrash(top, uid, mountId, trash, folder)) return false;
    // With top /mnt/usb, root /mnt/usb/docs and name a.txt, `below` is /docs and Path becomes
    // docs/a.txt. With top / and root /data, `below` is data, which has no slash to drop.
    const std::string below = where.root.substr(std::min(top.size(), where.root.size()));
    original = Join(below.empty() || below.front() != '/' ? below : below.substr(1), where.names);
  }
  const std::string info =
      "[Trash Info]\nPath=" + PercentEncodePath(original) + "\nDeletionDate=" + LocalTimeText(when) + "\n";
  if (trashFolder != nullptr) *trashFolder = folder;
  return MoveInto(trash, parent.get(), name, info);
}
