/*
 * Works out where the settings file lies and makes its folder. CurrentSettingsPlace gathers the
 * facts of the process, and SettingsFilePathFor turns them into a path without touching the
 * system. SettingsFilePath joins the two unless an override is set. No path function creates
 * anything, so EnsureFolderOf has to run before a first write.
 */
#include "platform/settings_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

// "/a/b.ini" gives "/a", "/b.ini" gives "/", and a bare "b.ini" gives ".", so the result is never
// empty.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string EnvOrEmpty(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

std::string HomeOfUser() {
  const std::string home = EnvOrEmpty("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "";
}

}  // namespace

std::string SettingsFilePathFor(const TSettingsPlace& place) {
  if (!place.installed) return Join(FolderOf(place.exePath), kSettingsFileName);
  const std::string config = !place.xdgConfigHome.empty() && place.xdgConfigHome.front() == '/'
                                 ? place.xdgConfigHome
                                 : Join(place.home, ".config");
  return Join(Join(config, "moltaru"), kSettingsFileName);
}

TSettingsPlace CurrentSettingsPlace(bool installed) {
  TSettingsPlace place;
  place.installed = installed;
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) break;
    // readlink cuts a long path without an error and adds no terminator. A completely filled
    // buffer may therefore hold a cut path, and is doubled and read again.
    if (static_cast<size_t>(n) < buffer.size()) {
      place.exePath.assign(buffer.data(), static_cast<size_t>(n));
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  place.xdgConfigHome = EnvOrEmpty("XDG_CONFIG_HOME");
  place.home = HomeOfUser();
  return place;
}

namespace {
// The static sits inside a function so that it is built on first use. Empty means no override.
std::string& Override() {
  static std::string path;
  return path;
}
}  // namespace

std::string SettingsFilePath(bool installed) {
  return Override().empty() ? SettingsFilePathFor(CurrentSettingsPlace(installed)) : Override();
}

void OverrideSettingsFilePath(std::string path) { Override() = std::move(path); }

bool EnsureFolderOf(const std::string& filePath) {
  const std::string folder = FolderOf(filePath);
  if (IsFolder(folder)) return true;
  // Parents first; a folder made by someone else meanwhile is as good.
  if (folder != "/" && folder != "." && !EnsureFolderOf(folder)) return false;
  // EEXIST may also come from a plain file of that name, hence the second look.
  return (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) && IsFolder(folder);
}
