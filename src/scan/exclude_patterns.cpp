#include "scan/exclude_patterns.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <langinfo.h>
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

// Valid UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing past
// U+10FFFF), which the C library reads as characters in a UTF-8 locale.
bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (s.size() - i < length) return false;
    const auto second = static_cast<unsigned char>(s[i + 1]);
    if (second < low || second > high) return false;
    for (size_t k = 2; k < length; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// Whether `s` holds `bytes` from `at` (at most s.size()) on. The first byte
// is compared before the call, as most candidates differ there.
bool HoldsAt(std::string_view s, size_t at, std::string_view bytes) {
  if (s.size() - at < bytes.size()) return false;
  return bytes.empty() || (s[at] == bytes[0] && std::memcmp(s.data() + at, bytes.data(), bytes.size()) == 0);
}

bool EndsWith(std::string_view s, std::string_view bytes) {
  return s.size() >= bytes.size() && HoldsAt(s, s.size() - bytes.size(), bytes);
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

ExcludeMatcher::ExcludeMatcher(const std::vector<std::string>& patterns) : multibyte_(MB_CUR_MAX > 1) {
  const bool asciiCharacters = !multibyte_ || std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  patterns_.reserve(patterns.size());
  for (const std::string& p : patterns) {
    PatternFacts facts = AnalysePattern(p, asciiCharacters);
    const bool slashFree = facts.shape == PatternShape::Literal && facts.head.find('/') == std::string::npos;
    const bool byHead = facts.shape == PatternShape::Literal || facts.shape == PatternShape::StartsWith;
    const std::string& bytes = byHead ? facts.head : facts.tail;
    quick_.push_back(
        {facts.shape, slashFree, bytes.empty() ? '\0' : bytes.front(), static_cast<uint32_t>(bytes.size())});
    patterns_.push_back({p, std::move(facts), ValidUtf8(p)});
  }
  for (size_t i = 0; i < patterns_.size(); ++i) {
    const std::string& tail = patterns_[i].facts.tail;
    for (size_t last = 0; last < byLastByte_.size(); ++last)
      if (tail.empty() || static_cast<unsigned char>(tail.back()) == last)
        byLastByte_[last].push_back(static_cast<uint32_t>(i));
  }
}

void ExcludeMatcher::Enter(std::string_view directory, Directory& d) const {
  d.length_ = directory.size();
  d.candidates_.clear();
  if (!directory.empty()) d.candidates_.push_back(0);
  for (size_t i = 0; i + 1 < directory.size(); ++i)
    if (directory[i] == '/' && directory[i + 1] != '/') d.candidates_.push_back(i + 1);
  d.starts_.clear();
  d.startsEnd_.resize(patterns_.size());
  d.keyInside_.resize(patterns_.size());
  for (size_t i = 0; i < patterns_.size(); ++i) {
    const PatternFacts& f = patterns_[i].facts;
    // The tails that begin in the directory and agree with the head as far
    // as the directory goes: for each entry the rest is compared.
    if (!f.head.empty() && (f.shape == PatternShape::StartsWith || f.shape == PatternShape::Other)) {
      for (const size_t start : d.candidates_) {
        const size_t common = std::min(f.head.size(), directory.size() - start);
        if (HoldsAt(directory, start, std::string_view(f.head).substr(0, common))) d.starts_.push_back(start);
      }
    }
    d.startsEnd_[i] = d.starts_.size();
    d.keyInside_[i] = !f.key.empty() && directory.find(f.key) != std::string_view::npos;
  }
}

bool ExcludeMatcher::Matches(const Directory& d, std::string_view path) const {
  if (path.empty()) {
    for (size_t i = 0; i < patterns_.size(); ++i)
      if (MatchesOne(i, d, path)) return true;
    return false;
  }
  for (const uint32_t i : byLastByte_[static_cast<unsigned char>(path.back())])
    if (!RuledOut(i, d, path) && MatchesOne(i, d, path)) return true;
  return false;
}

// Only necessary conditions of MatchesOne's, each on one byte: a path that
// passes is still judged in full.
bool ExcludeMatcher::RuledOut(size_t index, const Directory& d, std::string_view path) const {
  const Quick q = quick_[index];
  const std::string_view name = path.substr(d.length_);
  switch (q.shape) {
    case PatternShape::Literal:
      if (q.slashFree) return name.size() != q.length || (q.length > 0 && name.front() != q.first);
      return path.size() < q.length || path[path.size() - q.length] != q.first;
    case PatternShape::StartsWith: {
      const size_t first = index == 0 ? 0 : d.startsEnd_[index - 1];
      return d.startsEnd_[index] == first && (name.empty() || name.front() != q.first);
    }
    case PatternShape::EndsWith:
    case PatternShape::Other:
      return q.length > 0 && (path.size() < q.length || path[path.size() - q.length] != q.first);
    case PatternShape::Contains: break;
  }
  return false;
}

bool ExcludeMatcher::Matches(std::string_view path) const {
  const size_t slash = path.rfind('/');
  Directory d;
  Enter(path.substr(0, slash == std::string_view::npos ? 0 : slash + 1), d);
  return Matches(d, path);
}

template <typename Passes>
bool ExcludeMatcher::StartsWithHead(const Directory& d, size_t index, std::string_view path,
                                    Passes passes) const {
  const std::string& head = patterns_[index].facts.head;
  const size_t first = index == 0 ? 0 : d.startsEnd_[index - 1];
  for (size_t k = first; k < d.startsEnd_[index]; ++k) {
    const size_t start = d.starts_[k];
    if (HoldsAt(path, start, head) && passes(start)) return true;
  }
  return HoldsAt(path, d.length_, head) && passes(d.length_);
}

// The candidates are the whole path and each tail that starts after a slash
// with something other than a slash; every tail is a suffix of the path, and
// a name holds no slash.
bool ExcludeMatcher::MatchesOne(size_t index, const Directory& d, std::string_view path) const {
  const Prepared& p = patterns_[index];
  const PatternFacts& f = p.facts;
  auto keyFound = [&] {
    if (d.keyInside_[index]) return true;
    const size_t from = d.length_ >= f.key.size() ? d.length_ - f.key.size() + 1 : 0;
    return path.find(f.key, from) != std::string_view::npos;
  };
  switch (f.shape) {
    case PatternShape::Literal:
      if (quick_[index].slashFree)
        return path.size() - d.length_ == f.head.size() && HoldsAt(path, d.length_, f.head);
      if (path == f.head) return true;
      return f.head.front() != '/' && f.head.size() < path.size() && EndsWith(path, f.head) &&
             path[path.size() - f.head.size() - 1] == '/';
    // The whole path is a candidate and every other is a suffix of it.
    case PatternShape::EndsWith: return EndsWith(path, f.tail);
    case PatternShape::Contains: return keyFound();
    case PatternShape::StartsWith: return StartsWithHead(d, index, path, [](size_t) { return true; });
    case PatternShape::Other: break;
  }
  if (!EndsWith(path, f.tail) || (!f.key.empty() && !keyFound())) return false;
  return MatchesSomeTail(p, d, index, path);
}

bool ExcludeMatcher::MatchesSomeTail(const Prepared& p, const Directory& d, size_t index,
                                     std::string_view path) const {
  const PatternFacts& f = p.facts;
  const char* const begin = path.data();
  auto matchesAt = [&](size_t start) { return Fnmatch(p.text, begin + start); };
  // `*` takes any front, so a tail that matches makes the whole path match,
  // as long as both are read alike (as characters or as bytes).
  if (f.leadingStar && SameReading(p, path)) return matchesAt(0);
  if (!f.head.empty()) return StartsWithHead(d, index, path, matchesAt);
  if (matchesAt(0)) return true;
  for (size_t i = 0; i + 1 < path.size(); ++i)
    if (path[i] == '/' && path[i + 1] != '/' && matchesAt(i + 1)) return true;
  return false;
}

bool ExcludeMatcher::SameReading(const Prepared& p, std::string_view path) const {
  return !multibyte_ || (p.validText && ValidUtf8(path));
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
