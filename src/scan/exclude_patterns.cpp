#include "scan/exclude_patterns.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/unique_fd.h"

namespace {

constexpr std::string_view kCacheTagName = "CACHEDIR.TAG";
constexpr std::string_view kCacheTagSignature = "Signature: 8a477f597d28d172789f06886806bc55";
// Far beyond any list of patterns; a device that never ends is refused at it.
constexpr size_t kLongestPatternFile = size_t{16} << 20;

bool IsSpecial(char c) { return c == '*' || c == '?' || c == '[' || c == '\\'; }

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool Fnmatch(const std::string& pattern, const char* text) { return fnmatch(pattern.c_str(), text, 0) == 0; }

// Reads up to `size` bytes, on past short reads; the count read, or -1.
ssize_t ReadFully(int fd, char* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

ExcludeMatcher::ExcludeMatcher(const std::vector<std::string>& patterns) {
  patterns_.reserve(patterns.size());
  for (const std::string& p : patterns) {
    Kind kind = Kind::Other;
    if (std::none_of(p.begin(), p.end(), IsSpecial)) {
      kind = Kind::Literal;
    } else if (p.front() == '*') {
      kind = Kind::LeadingStar;
    } else if (static_cast<unsigned char>(p.front()) < 0x80 && !IsSpecial(p.front())) {
      kind = Kind::LeadingByte;
    }
    patterns_.push_back({p, kind});
  }
}

bool ExcludeMatcher::Matches(std::string_view path) const {
  const bool asciiPath = IsAscii(path);
  return std::any_of(patterns_.begin(), patterns_.end(),
                     [&](const Prepared& p) { return MatchesOne(p, path, asciiPath); });
}

// The candidates are the whole path and each tail that starts after a slash
// with something other than a slash. Each kind of pattern skips only
// candidates that fnmatch could not match in any locale the C library
// offers: an ASCII byte is one character in all of them, and a tail begins
// where a character does.
bool ExcludeMatcher::MatchesOne(const Prepared& p, std::string_view path, bool asciiPath) const {
  const char* const begin = path.data();
  switch (p.kind) {
    case Kind::Literal: {
      const std::string_view text = p.text;
      if (path == text) return true;
      if (text.empty() || text.front() == '/' || text.size() >= path.size()) return false;
      return path.ends_with(text) && path[path.size() - text.size() - 1] == '/';
    }
    case Kind::LeadingStar:
      // `*` takes any front, so a tail that matches makes the whole path
      // match; only where a tail is read as characters and the whole path,
      // not being valid text, as bytes might they part.
      if (asciiPath || MB_CUR_MAX == 1) return Fnmatch(p.text, begin);
      break;
    case Kind::LeadingByte: {
      const char first = p.text.front();
      if (path.front() == first && Fnmatch(p.text, begin)) return true;
      for (size_t i = 0; i + 1 < path.size(); ++i)
        if (path[i] == '/' && path[i + 1] == first && Fnmatch(p.text, begin + i + 1)) return true;
      return false;
    }
    case Kind::Other: break;
  }
  if (Fnmatch(p.text, begin)) return true;
  for (size_t i = 0; i + 1 < path.size(); ++i)
    if (path[i] == '/' && path[i + 1] != '/' && Fnmatch(p.text, begin + i + 1)) return true;
  return false;
}

int ReadPatternFile(const std::string& file, std::vector<std::string>& patterns) {
  const UniqueFd fd(open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return errno;
  struct stat st;
  if (fstat(fd.get(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    if (text.size() + static_cast<size_t>(n) > kLongestPatternFile) return EFBIG;
    text.append(buffer, static_cast<size_t>(n));
  }
  std::vector<std::string> read;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    line = line.substr(0, std::min(line.size(), line.find('\0')));
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (!line.empty()) read.emplace_back(line);
  }
  patterns.insert(patterns.end(), read.begin(), read.end());
  return 0;
}

bool HoldsCacheTag(int dirFd, const char* name) {
  const UniqueFd dir(openat(dirFd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dir.get() < 0) return false;
  struct stat st;
  // As a tag is honoured through a symbolic link, but nothing else is opened.
  if (fstatat(dir.get(), kCacheTagName.data(), &st, 0) != 0 || !S_ISREG(st.st_mode)) return false;
  const UniqueFd tag(openat(dir.get(), kCacheTagName.data(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (tag.get() < 0 || fstat(tag.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  char start[kCacheTagSignature.size()];
  return ReadFully(tag.get(), start, sizeof start) == static_cast<ssize_t>(sizeof start) &&
         std::string_view(start, sizeof start) == kCacheTagSignature;
}
