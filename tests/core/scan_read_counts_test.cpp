// The counts of a read in progress: their text, and what the reader hands
// the caller while it reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/node.h"
#include "scan/read_counts.h"
#include "scan/reader.h"
#include "scan_fixture.h"
#include "settings/options.h"

namespace {

TEST(ReadCountsText, GroupsTheNumbersAndShowsMinutesAndSeconds) {
  const LocaleFormat comma;
  LocaleFormat dot;
  dot.thousandsSeparator = '.';
  struct Case {
    uint64_t entries, bytes;
    int64_t seconds;
    const LocaleFormat& locale;
    std::string text;
  };
  const Case cases[] = {
      {12345, 1234567890, 42, comma, "12,345 項目  1,234,567,890 ﾊﾞｲﾄ  0:42"},
      {0, 0, 0, comma, "0 項目  0 ﾊﾞｲﾄ  0:00"},
      {999, 1000, 3599, comma, "999 項目  1,000 ﾊﾞｲﾄ  59:59"},
      {1, 2, 3600, comma, "1 項目  2 ﾊﾞｲﾄ  1:00:00"},
      {1000000, 5, 36061, dot, "1.000.000 項目  5 ﾊﾞｲﾄ  10:01:01"},
      {UINT64_MAX, UINT64_MAX, -3, comma,
       "9,223,372,036,854,775,807 項目  9,223,372,036,854,775,807 ﾊﾞｲﾄ  0:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadCountsText(c.entries, c.bytes, c.seconds, c.locale), c.text);
}

class ReadCountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    CancelRequested = false;
    SetDefaultOptions();
  }
  void TearDown() override { ClearModel(); }
  ScanTempDir tmp;
};

// Each count the caller is handed covers whole directories: it never goes
// back and never passes what the read lists in the end.
TEST_F(ReadCountsTest, CountsGrowTowardsTheTally) {
  for (int d = 0; d < 40; ++d) {
    MakeDir(tmp / ("d" + std::to_string(d)));
    for (int f = 0; f < 5; ++f) WriteFile(tmp / ("d" + std::to_string(d) + "/f" + std::to_string(f)), 100);
  }
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    std::vector<ReadCounts> seen;
    ReadProgress progress;
    progress.counts = [&seen](const ReadCounts& c) { seen.push_back(c); };
    ReadTally tally;
    s_flinfo* top = NewDirNode();
    DirsRead = 0;  // as at program start
    ASSERT_EQ(ReadDirectory(tmp.path(), top, progress, threads, nullptr, &tally), ReadOk);
    ASSERT_EQ(tally.entries, 40u + 40 * 5);
    // One thread hands them over at every tenth directory entered.
    if (threads == 1) {
      EXPECT_EQ(seen.size(), 4u);
    }
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_LE(seen[i].entries, tally.entries);
      EXPECT_LE(seen[i].bytes, uint64_t(top->totsize()));
      EXPECT_EQ(seen[i].bytes % 100, 0u);
      if (i > 0) {
        EXPECT_GE(seen[i].entries, seen[i - 1].entries);
        EXPECT_GE(seen[i].bytes, seen[i - 1].bytes);
      }
    }
    if (threads == 1) {
      // The ninth directory is complete when the tenth is entered: the top
      // and eight of its directories.
      EXPECT_EQ(seen.front().entries, 40u + 8 * 5);
      EXPECT_EQ(seen.front().bytes, 8u * 5 * 100);
    }
  }
}

}  // namespace
