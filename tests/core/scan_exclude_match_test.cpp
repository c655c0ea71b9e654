// The exclude matcher's shortcuts against fnmatch itself: for every pattern
// and path the answer must be the plain rule's, fnmatch with no flags on the
// path and on each tail after a slash that another slash does not follow.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "scan/exclude_pattern_shape.h"
#include "scan/exclude_patterns.h"

namespace {

using Strings = std::vector<std::string>;

bool PlainRule(const std::string& pattern, const std::string& path) {
  if (fnmatch(pattern.c_str(), path.c_str(), 0) == 0) return true;
  for (size_t i = 0; i < path.size(); ++i)
    if (path[i] == '/' && (i + 1 == path.size() || path[i + 1] != '/') &&
        fnmatch(pattern.c_str(), path.c_str() + i + 1, 0) == 0)
      return true;
  return false;
}

std::string Shown(const std::string& s) {
  std::string out;
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7f) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    }
  }
  return out.size() > 80 ? out.substr(0, 40) + "..." + out.substr(out.size() - 30) : out;
}

// Every directory entered once and every name judged in it, so that one
// directory's view serves many entries; both ways of asking are checked.
// Returns the disagreements, the first few of them.
std::string Disagreements(const Strings& patterns, const Strings& dirs, const Strings& names) {
  const ExcludeMatcher matcher(patterns);
  ExcludeMatcher::Directory directory;
  std::string report;
  int shown = 0;
  for (const std::string& dir : dirs) {
    matcher.Enter(dir, directory);
    for (const std::string& name : names) {
      const std::string path = dir + name;
      bool expected = false;
      for (const std::string& p : patterns) expected = expected || PlainRule(p, path);
      const bool entered = matcher.Matches(directory, path);
      const bool alone = matcher.Matches(path);
      if ((entered != expected || alone != expected) && shown++ < 8) {
        report += "\n  path \"" + Shown(path) + "\": fnmatch " + (expected ? "matches" : "does not match") +
                  ", matcher " + (entered ? "matches" : "does not") +
                  " (alone: " + (alone ? "matches" : "does not") + ")";
        if (patterns.size() == 1) report += " for \"" + Shown(patterns[0]) + "\"";
      }
    }
  }
  return report;
}

const std::string kLong(1100, 'l');  // past the C library's 1,024-byte stack buffers

const Strings kDirs = {"/",
                       "/tmp/",
                       "/tmp/x/src/",
                       "/home/u/node_modules/pkg/",
                       "/a//b/",
                       "/d\xe9j\xe0/",
                       "/\xe6\x97\xa5\xe6\x9c\xac/",
                       "/srv/backup/",
                       "/w/build-1/",
                       "/w/cache/",
                       "/w/.sw/",
                       "/x/lib [v2]/",
                       "/proc/",
                       "/v/vendor/lib/",
                       "/q/dist/",
                       "/r/target/",
                       "/" + kLong + "/",
                       "/" + kLong + "\xff/"};

const Strings kNames = {"main.o",
                        "main.c",
                        ".git",
                        "node_modules",
                        "a b.txt",
                        "star*name",
                        "q?mark",
                        "\xff\xfe.bin",
                        "inner",
                        "x.swp",
                        ".main.c.swo",
                        "Cache",
                        "cache",
                        "cache1",
                        "build",
                        "buildx",
                        "old",
                        "debug",
                        "index.js",
                        "x~",
                        "\xe6\x97\xa5",
                        "\xc3\xa9.o",
                        "[",
                        "\\",
                        ".Trash-0",
                        "a.bak",
                        "ab.bak",
                        "\xe9.bak",
                        "src",
                        "lib [v2]",
                        "vendor",
                        "tmp",
                        "\xed\xa0\x80",
                        "\xf4\x90\x80\x80",
                        kLong};

// Every shape the matcher tells apart, realistic and odd: slashes inside and
// in front, brackets plain and not, escapes, bytes that are no UTF-8,
// characters that are, patterns that can match nothing.
const Strings kPatterns = {"node_modules",
                           ".git",
                           "__pycache__",
                           "*.o",
                           "*.pyc",
                           "*~",
                           "*.tmp",
                           "[._]*.sw[a-p]",
                           "*/vendor/*",
                           "target/debug",
                           "/srv/backup/old",
                           "backup/old",
                           "/proc/*",
                           "build*",
                           "cache/*",
                           "[Cc]ache",
                           "?.bak",
                           "dist/*.js",
                           ".Trash-*",
                           "*",
                           "**",
                           "",
                           "*/",
                           "/",
                           "/tmp/*",
                           "tmp/*",
                           "/tmp",
                           "tmp",
                           "src/*.o",
                           "*/src",
                           "/a//b/*",
                           "b/*",
                           "/a/*",
                           "a//b",
                           "lib [v2]",
                           "lib [[]v2]",
                           "lib ?v2?",
                           "star\\*name",
                           "q\\?mark",
                           "star[*]*",
                           "\\",
                           "a\\",
                           "*\\",
                           "[",
                           "[abc",
                           "x[",
                           "[!.]*",
                           "[^.]*",
                           "[]]*",
                           "[!]]*",
                           "[[:alpha:]]*",
                           "*[[:digit:]]",
                           "[\\]]*",
                           "[a-]*",
                           "\xff*",
                           "*\xe9*",
                           "*\xe9.bak",
                           "\xe6\x97\xa5?",
                           "?",
                           "??",
                           "*.sw[a-p]",
                           "*vendor*",
                           "*ache*",
                           "build?",
                           "cache[0-9]",
                           "*cache*",
                           "\\*",
                           "*\\*",
                           "b\\uild*",
                           "*\xc3\xa9*",
                           "\xc3\xa9*",
                           "*.o*",
                           "a*b*c",
                           "*/*",
                           "/*",
                           "x/src/",
                           "src/",
                           "*" + kLong,
                           kLong + "*",
                           "*" + kLong + "*",
                           "*.bak*",
                           "?ache",
                           "*[Cc]ache",
                           "*/*ache",
                           "/*/cache",
                           "*tmp/*",
                           "*?",
                           "?*",
                           "*/lib/ind*",
                           "[/]*/lib/ind*.js",
                           "[^]a]*",
                           "[!]a]*",
                           "*/?",
                           "*/??"};

class MatcherAgainstFnmatch : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_ALL, GetParam()) == nullptr) GTEST_SKIP() << "no locale " << GetParam();
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(MatcherAgainstFnmatch, EachPatternDecidesAsFnmatchDoes) {
  for (const std::string& pattern : kPatterns) {
    const std::string wrong = Disagreements({pattern}, kDirs, kNames);
    EXPECT_TRUE(wrong.empty()) << wrong;
  }
}

TEST_P(MatcherAgainstFnmatch, ManyPatternsTogetherDecideAsEachDoes) {
  const std::string wrong = Disagreements(kPatterns, kDirs, kNames);
  EXPECT_TRUE(wrong.empty()) << wrong;
  // Without the patterns that match nearly everything, so that the others'
  // shortcuts decide.
  Strings selective;
  for (const std::string& p : kPatterns)
    if (p.size() > 3) selective.push_back(p);
  const std::string wrongSelective = Disagreements(selective, kDirs, kNames);
  EXPECT_TRUE(wrongSelective.empty()) << wrongSelective;
}

// Every pattern of up to four symbols over wildcards, slashes and bytes
// that are or are not UTF-8, against short paths of the same.
TEST_P(MatcherAgainstFnmatch, EveryShortPatternDecidesAsFnmatchDoes) {
  const Strings symbols = {"a", "/", "*", "?", "[", "]", "\\", "!", "\xc3\xa9", "\xe9"};
  Strings patterns = {""};
  for (size_t from = 0, length = 1; length <= 4; ++length) {
    const size_t to = patterns.size();
    for (size_t i = from; i < to; ++i)
      for (const std::string& s : symbols) patterns.push_back(patterns[i] + s);
    from = to;
  }
  // Where the whole path is no UTF-8 but a tail is: a surrogate, an
  // overlong form of two bytes and of three, a lone byte, and past U+10FFFF (read as a character).
  const Strings dirs = {"/",
                        "/a/",
                        "/a//",
                        "//a/",
                        "/\xc3\xa9/",
                        "/\xe9/",
                        "/]a/",
                        "/\xe9/a/",
                        "/\xed\xa0\x80/a/",
                        "/\xc0\xaf/a/",
                        "/\xe0\x80\xaf/a/",
                        "/\xf4\x90\x80\x80/a/"};
  const Strings names = {"a", "aa", "[", "]", "*", "?", "\\", "!a", "\xc3\xa9", "\xe9", "a\xe9", "]a", "a]"};
  for (const std::string& pattern : patterns) {
    const std::string wrong = Disagreements({pattern}, dirs, names);
    EXPECT_TRUE(wrong.empty()) << wrong;
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, MatcherAgainstFnmatch, ::testing::Values("C", "C.UTF-8"));

// What a pattern's text tells before any path: the shapes that need no
// fnmatch, and the bytes that rule a path out before fnmatch is asked.
TEST(ExcludePatternShape, TheTextTellsTheShapeAndTheBytesEveryMatchHolds) {
  using enum PatternShape;
  struct Case {
    const char* pattern;
    PatternShape shape;
    const char* head;
    const char* tail;
    const char* key;
  };
  const Case cases[] = {
      {"node_modules", Literal, "node_modules", "node_modules", ""},
      {"star\\*name", Literal, "star*name", "star*name", ""},
      {"*.o", EndsWith, "", ".o", ""},
      {"**~", EndsWith, "", "~", ""},
      {"build*", StartsWith, "build", "", ""},
      {"*/vendor/*", Contains, "", "", "/vendor/"},
      {"[._]*.sw[a-p]", Other, "", "", ".sw"},
      {"dist/*.js", Other, "dist/", ".js", ""},
      {"a?bcd*ef*g", Other, "a", "g", "bcd"},
      {"[Cc]ache", Other, "", "ache", ""},
      // Past a bracket whose end depends on more than its text, only the
      // bytes after the last wildcard byte are known.
      {"x*yz[[:digit:]]w*v", Other, "x", "v", "yz"},
      {"[]a]bc", Other, "", "bc", ""},
      {"ab\\", Other, "ab", "", ""},
  };
  for (const Case& c : cases) {
    const PatternFacts f = AnalysePattern(c.pattern, true);
    EXPECT_EQ(f.shape, c.shape) << c.pattern;
    EXPECT_EQ(f.head, c.head) << c.pattern;
    EXPECT_EQ(f.tail, c.tail) << c.pattern;
    EXPECT_EQ(f.key, c.key) << c.pattern;
  }
  // Where a wildcard byte may be part of a character, only a pattern
  // without any is read.
  EXPECT_EQ(AnalysePattern("node_modules", false).shape, Literal);
  const PatternFacts other = AnalysePattern("dist/*.js", false);
  EXPECT_EQ(other.shape, Other);
  EXPECT_EQ(other.head + other.tail + other.key, "");
  EXPECT_FALSE(other.leadingStar);
}

}  // namespace
