#include "scan/file_time.h"

#include <sys/stat.h>
#include <time.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/text_format.h"
#include "scan/zone_offsets.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Days from 30 December 1899 to 1 January 1970.
constexpr int64_t kEpochDays = 25569;
// Local seconds since the epoch of 0001-01-01T00:00 and 10000-01-01T00:00.
constexpr int64_t kFirstLocal = -62135596800;
constexpr int64_t kPastLastLocal = 253402300800;
constexpr uint32_t kCallsBetweenZoneChecks = 65536;

// What glibc itself looks at to decide whether the zone changed: the TZ value,
// and the identity of the file it names (or of /etc/localtime).
struct ZoneIdentity {
  bool tzSet = false;
  std::string tz;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};

  bool operator==(const ZoneIdentity& o) const {
    return tzSet == o.tzSet && tz == o.tz && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

ZoneIdentity ZoneInForce() {
  ZoneIdentity id;
  const char* tz = std::getenv("TZ");
  std::string file = "/etc/localtime";
  if (tz != nullptr) {
    id.tzSet = true;
    id.tz = tz;
    file = tz[0] == ':' ? tz + 1 : tz;
    if (file.empty()) file = "UTC";
    if (file[0] != '/') {
      const char* dir = std::getenv("TZDIR");
      file = std::string(dir != nullptr && dir[0] != '\0' ? dir : "/usr/share/zoneinfo") + "/" + file;
    }
  }
  struct stat st;
  if (stat(file.c_str(), &st) == 0) {
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified = st.st_mtim;
    id.changed = st.st_ctim;
  }
  return id;
}

struct Zone {
  explicit Zone(ZoneIdentity id) : identity(std::move(id)) {}
  const ZoneIdentity identity;
  ZoneOffsets offsets;
};

std::atomic<Zone*> current{nullptr};
std::mutex rebuilding;
// Every table ever built stays: a worker may still be reading an older one.
// One is added per change of zone only.
std::vector<std::unique_ptr<Zone>> built;

thread_local uint32_t callsUntilZoneCheck = 0;

Zone* CheckZone() {
  tzset();  // localtime_r itself does not look again
  ZoneIdentity now = ZoneInForce();
  Zone* zone = current.load(std::memory_order_acquire);
  if (zone != nullptr && zone->identity == now) return zone;
  const std::lock_guard<std::mutex> lock(rebuilding);
  zone = current.load(std::memory_order_acquire);
  if (zone != nullptr && zone->identity == now) return zone;
  built.push_back(std::make_unique<Zone>(std::move(now)));
  current.store(built.back().get(), std::memory_order_release);
  return built.back().get();
}

Zone* ZoneForThisCall() {
  if (callsUntilZoneCheck-- == 0) {
    callsUntilZoneCheck = kCallsBetweenZoneChecks - 1;
    return CheckZone();
  }
  return current.load(std::memory_order_acquire);
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::optional<double> LocalDayCount(FileInstant t) {
  // A known instant lies where no zone's offset takes it out of int64_t.
  if (!t.known()) return std::nullopt;
  const int64_t sec = t.seconds();
  int64_t offset;
  if (!ZoneForThisCall()->offsets.Find(sec, offset) && !LocalOffsetAt(sec, offset)) return std::nullopt;
  const int64_t local = sec + offset;
  if (local < kFirstLocal || local >= kPastLastLocal) return std::nullopt;
  const int64_t days = FloorDiv(local, kSecondsPerDay);
  const int64_t secondOfDay = local - days * kSecondsPerDay;
  return DayCountOf(days + kEpochDays, secondOfDay * 1000 + t.millisecond());
}

void ReviewLocalZone() { CheckZone(); }
