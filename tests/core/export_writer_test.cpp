/*
 * Checks the text a ReportWriter produces for a small directory model, byte for byte and with CRLF
 * line ends. A test builds the model, sets the global Options and SaveTextOptions, and then asks
 * for a whole report or a single entry line, because the writer takes layout, filter and sort
 * order from those globals instead of from parameters. Further tests go straight to the pieces
 * beneath: date text, CSV quoting and the error raised on a failed write. The last one walks very
 * deep trees on a thread with a small stack, sending the output into a stream buffer that keeps
 * little more than a byte count and the last lines.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "export/report_error.h"
#include "export/report_writer.h"
#include "export_fixture.h"
#include "model/node.h"
#include "settings/options.h"

namespace {

// Both helpers use the inherited locale_ at the moment of the call, so a test that wants other
// separators or another date pattern assigns locale_ first.
class ReportWriterTest : public ReportModelTest {
 protected:
  // A fresh stream per call means the result holds this one report and nothing from an earlier
  // call. FORMAT and CSV must be set beforehand; `recurse` decides whether the directories below
  // `node` are followed.
  std::string Report(const s_flinfo* node, bool recurse) {
    std::ostringstream out;
    ReportWriter(out, locale_).WriteReport(node, recurse);
    return out.str();
  }

  // Gives the row alone, with its CRLF but without the header line and blank line that WriteReport
  // puts first.
  std::string EntryLine(const s_flinfo* node) {
    std::ostringstream out;
    ReportWriter(out, locale_).WriteEntryLine(node);
    return out.str();
  }
};

TEST_F(ReportWriterTest, WholeDriveInEveryLayout) {
  BuildFixture();
  struct Case {
    int format;
    bool csv;
    std::string expected;
  };
  // Totals can be checked by hand: 5,000 + 1,234,567 + 100 = 1,239,667 for WORK, and with readme's
  // 20,480 the root reaches 1,260,147. In plain rows the size is right-aligned in 15 characters,
  // then come 3 spaces, the date padded to 19 and 4 more spaces, so a missing date leaves a gap of
  // 26. CSV keeps the padding of the size but not that of the date.
  const Case cases[] = {
      {1, false,
       CrLfLines({"Moltaru Information of  /home/",
                  "",
                  "Dir : /",
                  "      1,239,667   2024/03/05 14:07:09    WORK/",
                  "              0   2024/02/29             empty/",
                  "         20,480   2022/07/04 23:59:59    readme",
                  "              0                          zero.dat",
                  "      1,260,147   (Total size)",
                  "",
                  "Dir : /WORK/",
                  "          5,000   2024/01/02 3:04:05     sub/",
                  "      1,234,567   2024/03/01 9:05:03     a.txt",
                  "            100   2023/12/31             b.log",
                  "      1,239,667   (Total size)",
                  "",
                  "Dir : /WORK/sub/",
                  "          5,000   2024/01/02 3:04:06     deep.bin",
                  "          5,000   (Total size)",
                  "",
                  "Dir : /empty/",
                  "              0   (Total size)",
                  ""})},
      {1, true,
       CrLfLines({R"("Moltaru Information of  /home/")",
                  "",
                  R"("/")",
                  R"("WORK","Dir","      1,239,667","2024/03/05 14:07:09")",
                  R"("empty","Dir","              0","2024/02/29")",
                  R"("readme","File","         20,480","2022/07/04 23:59:59")",
                  R"("zero.dat","File","              0","")",
                  R"("","Total","      1,260,147")",
                  "",
                  R"("/WORK/")",
                  R"("sub","Dir","          5,000","2024/01/02 3:04:05")",
                  R"("a.txt","File","      1,234,567","2024/03/01 9:05:03")",
                  R"("b.log","File","            100","2023/12/31")",
                  R"("","Total","      1,239,667")",
                  "",
                  R"("/WORK/sub/")",
                  R"("deep.bin","File","          5,000","2024/01/02 3:04:06")",
                  R"("","Total","          5,000")",
                  "",
                  R"("/empty/")",
                  R"("","Total","              0")",
                  ""})},
      {2, false,
       CrLfLines({"Moltaru Information of  /home/", "", "      1,239,667   2024/03/05 14:07:09    /WORK/",
                  "          5,000   2024/01/02 3:04:05     /WORK/sub/",
                  "          5,000   2024/01/02 3:04:06     /WORK/sub/deep.bin",
                  "      1,234,567   2024/03/01 9:05:03     /WORK/a.txt",
                  "            100   2023/12/31             /WORK/b.log",
                  "              0   2024/02/29             /empty/",
                  "         20,480   2022/07/04 23:59:59    /readme",
                  "              0                          /zero.dat"})},
      {2, true,
       CrLfLines({R"("Moltaru Information of  /home/")", "",
                  R"("/WORK/","Dir","      1,239,667","2024/03/05 14:07:09")",
                  R"("/WORK/sub/","Dir","          5,000","2024/01/02 3:04:05")",
                  R"("/WORK/sub/deep.bin","File","          5,000","2024/01/02 3:04:06")",
                  R"("/WORK/a.txt","File","      1,234,567","2024/03/01 9:05:03")",
                  R"("/WORK/b.log","File","            100","2023/12/31")",
                  R"("/empty/","Dir","              0","2024/02/29")",
                  R"("/readme","File","         20,480","2022/07/04 23:59:59")",
                  R"("/zero.dat","File","              0","")"})},
  };
  for (const Case& c : cases) {
    // The four cases share one EXPECT_EQ, so without the trace a failure would not say which
    // layout it belongs to.
    SCOPED_TRACE("FORMAT " + std::to_string(c.format) + (c.csv ? " CSV" : " plain"));
    SaveTextOptions.FORMAT = c.format;
    SaveTextOptions.CSV = c.csv;
    EXPECT_EQ(Report(&Root, true), c.expected);
  }
}

// The header joins the drive name and the path, /home and /WORK/sub/, while the "Dir :" line shows
// the path without the drive.
TEST_F(ReportWriterTest, HeaderNamesTheStartDirectoryWithTheDrive) {
  BuildFixture();
  SaveTextOptions.FORMAT = 1;
  SaveTextOptions.CSV = false;
  EXPECT_EQ(Report(sub_, false), CrLfLines({"Moltaru Information of  /home/WORK/sub/", "", "Dir : /WORK/sub/",
                                            "          5,000   2024/01/02 3:04:06     deep.bin",
                                            "          5,000   (Total size)", ""}));
  // On the drive "/" the root's own path already ends in the separator.
  SetRootName("/");
  EXPECT_EQ(Report(empty_, false), CrLfLines({"Moltaru Information of  /empty/", "", "Dir : /empty/",
                                              "              0   (Total size)", ""}));
  // The first 27 characters are the 25 of the header text plus CRLF, so a doubled separator after
  // the drive would show up here.
  EXPECT_EQ(Report(&Root, false).substr(0, 27), "Moltaru Information of  /\r\n");
}

// Without recursion sub still has its row with the full 5,000 bytes, but no block of its own
// follows.
TEST_F(ReportWriterTest, CurrentDirectoryOnlyListsSubdirectoriesAsEntries) {
  BuildFixture();
  SaveTextOptions.FORMAT = 1;
  SaveTextOptions.CSV = false;
  EXPECT_EQ(Report(work_, false), CrLfLines({"Moltaru Information of  /home/WORK/", "", "Dir : /WORK/",
                                             "          5,000   2024/01/02 3:04:05     sub/",
                                             "      1,234,567   2024/03/01 9:05:03     a.txt",
                                             "            100   2023/12/31             b.log",
                                             "      1,239,667   (Total size)", ""}));
}

TEST_F(ReportWriterTest, DirectoriesOnlySkipsBlocksWithNothingListed) {
  BuildFixture();
  // Hiding files changes the rows but not the totals: the root block still ends in 1,260,147
  // although its two visible rows add up to 1,239,667.
  Options.Show = ShowKind::DirectoriesOnly;
  SaveTextOptions.CSV = false;

  SaveTextOptions.FORMAT = 1;
  // sub and empty list nothing, so neither has a block.
  EXPECT_EQ(Report(&Root, true),
            CrLfLines({"Moltaru Information of  /home/", "", "Dir : /",
                       "      1,239,667   2024/03/05 14:07:09    WORK/",
                       "              0   2024/02/29             empty/", "      1,260,147   (Total size)",
                       "", "Dir : /WORK/", "          5,000   2024/01/02 3:04:05     sub/",
                       "      1,239,667   (Total size)", ""}));
  // With no subdirectory in sub there is nothing to list, so just the header and its blank line
  // remain.
  EXPECT_EQ(Report(sub_, false), CrLfLines({"Moltaru Information of  /home/WORK/sub/", ""}));

  // The full-path layout keeps the directories' own lines.
  SaveTextOptions.FORMAT = 2;
  EXPECT_EQ(Report(&Root, true), CrLfLines({"Moltaru Information of  /home/", "",
                                            "      1,239,667   2024/03/05 14:07:09    /WORK/",
                                            "          5,000   2024/01/02 3:04:05     /WORK/sub/",
                                            "              0   2024/02/29             /empty/"}));
}

// A directory's row and its block are decided separately. With 5,000 bytes sub falls below the
// limit and loses its row in WORK, yet its block is written with nothing but the total. That
// differs from the directories-only view, where a block without rows is dropped.
TEST_F(ReportWriterTest, SizeThresholdHidesEntriesButNotTheBlocksOfHiddenDirectories) {
  BuildFixture();
  Options.FileAbove = true;
  Options.FileAboveSize = 10;  // 10,240 bytes and below are hidden
  SaveTextOptions.FORMAT = 1;
  SaveTextOptions.CSV = false;
  EXPECT_EQ(
      Report(&Root, true),
      CrLfLines({"Moltaru Information of  /home/", "", "Dir : /",
                 "      1,239,667   2024/03/05 14:07:09    WORK/",
                 "         20,480   2022/07/04 23:59:59    readme", "      1,260,147   (Total size)", "",
                 "Dir : /WORK/", "      1,234,567   2024/03/01 9:05:03     a.txt",
                 "      1,239,667   (Total size)", "", "Dir : /WORK/sub/", "          5,000   (Total size)",
                 "", "Dir : /empty/", "              0   (Total size)", ""}));

  // The full-path layout still lists a hidden directory's contents. Totals
  // are put out of step on purpose: a consistent directory is never smaller
  // than an entry inside it.
  AddFile(empty_, "big.iso", 20'000, Day(2024, 2, 29));
  // Reset after the file is added, so that empty_ itself stays hidden at 0 while big.iso, at
  // 20,000, is above the limit of 10,240. Its line then appears at the place where the hidden
  // directory would have stood, between WORK's contents and readme.
  empty_->set_totsize(0);
  SaveTextOptions.FORMAT = 2;
  EXPECT_EQ(Report(&Root, true), CrLfLines({"Moltaru Information of  /home/", "",
                                            "      1,239,667   2024/03/05 14:07:09    /WORK/",
                                            "      1,234,567   2024/03/01 9:05:03     /WORK/a.txt",
                                            "         20,000   2024/02/29             /empty/big.iso",
                                            "         20,480   2022/07/04 23:59:59    /readme"}));
}

// FORMAT 3 shares the flat list of FORMAT 2, without blocks or totals, but prints bare names. The
// row for deep.bin therefore no longer tells which directory holds it.
TEST_F(ReportWriterTest, FormatOutsideTheListGivesNamesInTheFullPathLayout) {
  BuildFixture();
  SaveTextOptions.FORMAT = 3;
  SaveTextOptions.CSV = false;
  EXPECT_EQ(Report(work_, true), CrLfLines({"Moltaru Information of  /home/WORK/", "",
                                            "          5,000   2024/01/02 3:04:05     sub/",
                                            "          5,000   2024/01/02 3:04:06     deep.bin",
                                            "      1,234,567   2024/03/01 9:05:03     a.txt",
                                            "            100   2023/12/31             b.log"}));
  SaveTextOptions.CSV = true;
  // CSV drops the slash after a bare directory name because the second field already says "Dir".
  // With recursion off, deep.bin is missing as well.
  EXPECT_EQ(Report(work_, false), CrLfLines({R"("Moltaru Information of  /home/WORK/")", "",
                                             R"("sub","Dir","          5,000","2024/01/02 3:04:05")",
                                             R"("a.txt","File","      1,234,567","2024/03/01 9:05:03")",
                                             R"("b.log","File","            100","2023/12/31")"}));
}

TEST_F(ReportWriterTest, ListingsFollowTheViewOptions) {
  BuildFixture();
  Options.Sort = SortOrder::Name;
  // With directories no longer first, sub sorts by its name and moves behind a.txt and b.log.
  Options.DirFirst = false;
  Options.Size = SizeKind::Cluster;
  Options.Cluster = ClusterKind::Fixed;
  Options.ClusterSize = 4096;
  // Has to follow the cluster options, since the occupancy depends on them. For a.txt, 1,234,567
  // bytes need 302 clusters of 4,096, which is 1,236,992. The 5,000 bytes of deep.bin take 8,192,
  // and sub shows 12,288: a directory's figure is one cluster more than its contents. The total
  // for WORK follows the same rule, 1,253,376 + 4,096 = 1,257,472.
  RecomputeOccupancy(&Root);
  SaveTextOptions.FORMAT = 1;
  SaveTextOptions.CSV = false;
  EXPECT_EQ(Report(work_, false), CrLfLines({"Moltaru Information of  /home/WORK/", "", "Dir : /WORK/",
                                             "      1,236,992   2024/03/01 9:05:03     a.txt",
                                             "          4,096   2023/12/31             b.log",
                                             "         12,288   2024/01/02 3:04:05     sub/",
                                             "      1,257,472   (Total size)", ""}));
}

TEST_F(ReportWriterTest, EntryLineColumnsAndCsvFields) {
  BuildFixture();
  // The name has both a quote and a comma: the quotes are doubled in CSV, while the comma is
  // covered by the enclosing quotes. The plain layout leaves both alone.
  s_flinfo* quoted = AddFile(work_, R"(say "hi", ok.txt)", 7, Day(2024, 5, 6, 7, 8, 9));
  s_flinfo* raw = AddFile(work_, "\xff\xfe\r\n.bin", 1);
  // Written with separators this takes 25 characters, 10 more than the size column. The number
  // must not be cut, so the alignment gives way.
  s_flinfo* huge = AddFile(work_, "big", 1'000'000'000'000'000'000);
  struct Case {
    const s_flinfo* node;
    int format;
    bool csv;
    std::string expected;
  };
  const Case cases[] = {
      {quoted, 1, true, R"("say ""hi"", ok.txt","File","              7","2024/05/06 7:08:09")"},
      {quoted, 2, true, R"("/WORK/say ""hi"", ok.txt","File","              7","2024/05/06 7:08:09")"},
      {quoted, 1, false, R"(              7   2024/05/06 7:08:09     say "hi", ok.txt)"},
      // Bytes that are no valid text pass through untouched.
      {raw, 1, false, "              1                          \xff\xfe\r\n.bin"},
      {raw, 1, true, "\"\xff\xfe\r\n.bin\",\"File\",\"              1\",\"\""},
      // A size wider than its column pushes the rest along.
      {huge, 1, false, "1,000,000,000,000,000,000                          big"},
      {sub_, 1, true, R"("sub","Dir","          5,000","2024/01/02 3:04:05")"},
      {sub_, 2, true, R"("/WORK/sub/","Dir","          5,000","2024/01/02 3:04:05")"},
      {sub_, 3, true, R"("sub","Dir","          5,000","2024/01/02 3:04:05")"},
      {sub_, 3, false, "          5,000   2024/01/02 3:04:05     sub/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    SaveTextOptions.FORMAT = c.format;
    SaveTextOptions.CSV = c.csv;
    // The CRLF is added here because the line end is the same in every case. The raw name contains
    // a CRLF of its own, so its entry spans two physical lines.
    EXPECT_EQ(EntryLine(c.node), c.expected + "\r\n");
  }
}

TEST_F(ReportWriterTest, EntryLineUsesTheGivenLocale) {
  BuildFixture();
  locale_ = LocaleFormat{'.', ',', "dd.MM.yyyy"};
  SaveTextOptions.CSV = false;
  // The first child in the stored chain is a.txt, although reports list sub ahead of it: child()
  // does not follow the view's sort order. The date pattern replaces just the date, and the time
  // keeps its form.
  EXPECT_EQ(EntryLine(work_->child()), "      1.234.567   01.03.2024 9:05:03     a.txt\r\n");
}

TEST_F(ReportWriterTest, DateTextLeavesOutMidnightAndMissingTimes) {
  s_flinfo* f = AddFile(&Root, "f", 1);
  struct Case {
    FileInstant time;
    std::string expected;
  };
  // The time is left out when hour, minute and second are all zero; the case with 400 in the last
  // place shows that a fraction of a second does not count. One second or one minute past midnight
  // brings the time back, with an unpadded hour and two-digit minutes and seconds.
  const Case cases[] = {
      {{}, ""},
      {Day(2024, 2, 29), "2024/02/29"},
      {Day(2024, 2, 29, 0, 0, 0, 400), "2024/02/29"},
      {Day(2024, 2, 29, 0, 0, 1), "2024/02/29 0:00:01"},
      {Day(2024, 2, 29, 0, 1, 0), "2024/02/29 0:01:00"},
      {Day(1999, 12, 31, 23, 59, 59), "1999/12/31 23:59:59"},
  };
  // The constructor wants a stream, but EntryDateText returns its text, so nothing is read from
  // this one.
  std::ostringstream unused;
  ReportWriter writer(unused, locale_);
  for (const Case& c : cases) {
    // The same node and writer serve all cases, so the date has to be taken from the node at each
    // call.
    f->set_mtime(c.time);
    EXPECT_EQ(writer.EntryDateText(f), c.expected);
  }
}

// A field is enclosed in quotes even when empty. A lone quote therefore becomes four characters:
// the enclosing pair and the doubled quote between them.
TEST_F(ReportWriterTest, CsvFieldDoublesQuotesOnly) {
  EXPECT_EQ(CsvField(""), R"("")");
  EXPECT_EQ(CsvField("a,b c"), R"("a,b c")");
  EXPECT_EQ(CsvField(R"(")"), R"("""")");
  EXPECT_EQ(CsvField(R"(x""y)"), R"("x""""y")");
}

TEST_F(ReportWriterTest, FailingStreamRaisesAnIoError) {
  // A stream without a buffer starts with badbit set, so output to it fails. Streams don't throw
  // by default, which means the exception has to come from the writer's own check.
  std::ostream broken(nullptr);
  ReportWriter writer(broken, locale_);
  try {
    writer.WriteTextLine("x");
    FAIL() << "no error raised";
  } catch (const ReportIoError& e) {
    EXPECT_EQ(e.code(), EIO);
  }
}

// Counts the bytes and keeps only the last three complete lines, so that a
// report far larger than memory can be checked.
class TailBuffer : public std::streambuf {
 public:
  size_t bytes = 0;
  // Oldest first, each with its '\n'. Text after the last newline is counted in `bytes` but is not
  // here yet.
  std::vector<std::string> lastLines;

 protected:
  // A line may arrive in pieces and a chunk may hold several lines. After "ab" and then "c\nd",
  // the stored line is "abc\n" and "d" waits in line_. Returning n reports the whole chunk as
  // taken; a smaller value would make the stream set its error state.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::string_view chunk(s, static_cast<size_t>(n));
    bytes += chunk.size();
    size_t from = 0;
    for (size_t nl = chunk.find('\n'); nl != std::string_view::npos; nl = chunk.find('\n', from)) {
      line_ += chunk.substr(from, nl + 1 - from);
      if (lastLines.size() == 3) lastLines.erase(lastLines.begin());
      lastLines.push_back(std::move(line_));
      // A moved-from string has an unspecified value, so it must be cleared before the next piece
      // is appended.
      line_.clear();
      from = nl + 1;
    }
    line_ += chunk.substr(from);
    return n;
  }
  // No put area is ever set up, so single characters written to the stream arrive here. They go
  // through xsputn to keep the count and the line splitting in one place.
  int_type overflow(int_type c) override {
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
  }

 private:
  std::string line_;
};

// Runs `work` on a thread with a small stack, as a crash detector for walks
// whose stack grows with the depth of the tree.
void OnSmallStack(void (*work)(void*), void* context) {
  // pthread_create passes a single pointer, so function and context travel together. The struct
  // lives in this stack frame, which the join below keeps alive until the thread is done.
  struct Call {
    void (*work)(void*);
    void* context;
  } call{work, context};
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  // 262,144 bytes for 20,000 levels is about 13 bytes a level, less than a call frame takes on a
  // 64-bit platform. For the chain of 2,000 levels it is about 131 bytes.
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
  pthread_t thread;
  // Without captures the lambda converts to the plain function pointer that pthread_create
  // expects.
  auto run = [](void* p) -> void* {
    auto* c = static_cast<Call*>(p);
    c->work(c->context);
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &call), 0);
  // Callers read the results right after this function returns, so the thread must have finished
  // by then.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST_F(ReportWriterTest, DeepTreeNeedsNoStackPerLevel) {
  // Deep enough that a recursive walk overflows the small stack. The
  // per-directory layout repeats every path, so its report grows with the
  // square of the depth; a shallower chain does for it.
  auto chain = [](const char* top, int levels, int64_t leafSize) {
    // The top directory comes on top of `levels`: chain("long", 20'000, 3) nests 20,001
    // directories and puts the one file in the deepest.
    s_flinfo* start = AddDir(&Root, top);
    s_flinfo* dir = start;
    for (int i = 0; i < levels; ++i) dir = AddDir(dir, "d");
    AddFile(dir, "leaf", leafSize);
    return start;
  };
  constexpr int kLevels = 20'000;
  // Holds what the thread needs, since the lambdas that run there capture nothing and cannot reach
  // locale_. The buffer stays here as well, so its contents outlive the stream built on it.
  struct Run {
    const s_flinfo* top;
    LocaleFormat locale;
    TailBuffer tail;
  } fullPath{chain("long", kLevels, 3), locale_, {}}, blocks{chain("short", 2'000, 7), locale_, {}};
  SaveTextOptions.CSV = false;

  // Bare names keep the rows at a constant length; full paths would make this list grow with the
  // square of the depth too.
  SaveTextOptions.FORMAT = 3;
  OnSmallStack(
      [](void* p) {
        auto* r = static_cast<Run*>(p);
        std::ostream out(&r->tail);
        ReportWriter(out, r->locale).WriteFullPathList(r->top, true);
      },
      &fullPath);
  // A row for "d/" has 15 + 26 + 2 characters plus CRLF, which is 45, and the one for "leaf" has
  // 47. The top directory has no row, and calling WriteFullPathList directly leaves out the
  // header, so the sum is exactly 900,047.
  EXPECT_EQ(fullPath.tail.bytes, size_t{kLevels} * 45 + 47);
  EXPECT_EQ(fullPath.tail.lastLines.back(), "              3                          leaf\r\n");

  // At two characters a level, the paths of 2,000 nested blocks add up to about 4 million
  // characters; 20,000 levels would need about 400 million.
  SaveTextOptions.FORMAT = 1;
  OnSmallStack(
      [](void* p) {
        auto* r = static_cast<Run*>(p);
        std::ostream out(&r->tail);
        ReportWriter(out, r->locale).WriteDirectoryBlock(r->top, true);
      },
      &blocks);
  // The deepest block comes last.
  EXPECT_EQ(blocks.tail.lastLines,
            (std::vector<std::string>{"              7                          leaf\r\n",
                                      "              7   (Total size)\r\n", "\r\n"}));
}

}  // namespace
