/*
 * Saves reports with SaveReport and checks the bytes that arrive and the error code that comes
 * back. Most tests build a tree under Root, set the global SaveTextOptions, save into a temporary
 * folder of their own and compare the file with the same report made in memory. The writer is not
 * handed the options, so they have to be set before the expected text is made as well as before
 * the save. Full disks are small tmpfs mounts, and saves that could block or be killed by a signal
 * run in a child process. Where the system does not allow the setup, the test is skipped.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "child_process.h"
#include "export/report_file.h"
#include "export/report_save.h"
#include "export/report_writer.h"
#include "export_fixture.h"
#include "platform/broken_pipe.h"
#include "settings/options.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file, so callers check
// the save's code first or test for existence separately.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ReportFileTest : public ReportModelTest {
 protected:
  void SetUp() override {
    ReportModelTest::SetUp();
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/moltaru-export-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    ReportModelTest::TearDown();
  }

  std::string InMemory(const s_flinfo* node, bool recurse) {
    std::ostringstream out;
    ReportWriter(out, locale_).WriteReport(node, recurse);
    return out.str();
  }

  // `count` files in directories of 100 (a child list is appended to by
  // walking it), their times over a year.
  static void AddManyFiles(int count) {
    // i = 0 is a multiple of 100, so dir is set before the first file needs it. Days stop at 28 to
    // be valid in every month. For example, i = 250 goes into d2 with size 1750, dated 27
    // November, 10 o'clock.
    s_flinfo* dir = nullptr;
    for (int i = 0; i < count; ++i) {
      if (i % 100 == 0) dir = AddDir(&Root, "d" + std::to_string(i / 100));
      AddFile(dir, "file" + std::to_string(i), i * 7, Day(2020, 1 + i % 12, 1 + i % 28, i % 24));
    }
  }

  fs::path folder_;
};

TEST_F(ReportFileTest, ScopeChoosesStartAndDepth) {
  BuildFixture();
  SaveTextOptions.FORMAT = 1;
  SaveTextOptions.CSV = false;
  struct Case {
    int dir;
    std::string expected;
  };
  // DIR 1 saves the given directory alone, 2 adds what is below it, and 3 starts at Root whatever
  // node is passed. The values 5 and 0 select nothing: the save still succeeds and leaves an empty
  // file, even over the full report from the case before.
  const Case cases[] = {
      {1, InMemory(work_, false)}, {2, InMemory(work_, true)}, {3, InMemory(&Root, true)}, {5, ""}, {0, ""},
  };
  const fs::path file = folder_ / "Moltaru.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE("DIR " + std::to_string(c.dir));
    // Each save replaces what the previous one left.
    SaveTextOptions.DIR = c.dir;
    ASSERT_EQ(SaveReport(file.string(), work_, locale_), 0);
    EXPECT_EQ(ReadWhole(file), c.expected);
  }
  // The cases can tell the scopes apart.
  EXPECT_NE(InMemory(work_, false), InMemory(work_, true));
}

TEST_F(ReportFileTest, BytesMatchTheStreamedReport) {
  BuildFixture();
  // The name mixes a multi-byte UTF-8 character, the byte \xff, which is never valid in UTF-8, and
  // quotes. The bytes must come through unchanged, while CSV doubles each quote.
  AddFile(work_, "\xe6\x97\xa5\xff \"q\".txt", 42);
  SaveTextOptions.DIR = 3;
  SaveTextOptions.FORMAT = 2;
  SaveTextOptions.CSV = true;
  const fs::path file = folder_ / "report.csv";
  ASSERT_EQ(SaveReport(file.string(), work_, locale_), 0);
  const std::string bytes = ReadWhole(file);
  // The save was given work_, but DIR 3 makes it start at Root.
  EXPECT_EQ(bytes, InMemory(&Root, true));
  EXPECT_NE(bytes.find("\"/WORK/\xe6\x97\xa5\xff \"\"q\"\".txt\",\"File\""), std::string::npos);
  EXPECT_EQ(bytes.substr(0, 1), "\"");  // no byte-order mark
}

// Reports many times the size of the file's buffers, one of them with
// lines longer than a buffer, reach the file byte for byte.
TEST_F(ReportFileTest, AReportLargerThanItsBuffersIsWrittenWhole) {
  AddManyFiles(40'000);
  s_flinfo* deep = AddDir(&Root, "deep");
  // Five nested names of 60,000 characters give the leaf a path of over 300,000. They exist only
  // in the model; no such names are created on disk.
  for (char c : std::string("abcde")) deep = AddDir(deep, std::string(60'000, c));
  AddFile(deep, "leaf", 1);
  const fs::path file = folder_ / "report.txt";
  for (const int format : {1, 2}) {
    SCOPED_TRACE("FORMAT " + std::to_string(format));
    SaveTextOptions.DIR = 3;
    SaveTextOptions.FORMAT = format;
    const std::string whole = InMemory(&Root, true);
    // Guards the test itself: a short report would pass without showing anything about buffers.
    ASSERT_GT(whole.size(), 2u * 1024 * 1024);
    ASSERT_EQ(SaveReport(file.string(), &Root, locale_), 0);
    EXPECT_EQ(ReadWhole(file), whole);
  }
}

// A disk that fills after several buffers were handed to the writer: the
// failure still ends the save, and what reached the file is the report's
// beginning.
TEST_F(ReportFileTest, ADiskFullAfterSeveralBuffersIsReported) {
  const fs::path mountPoint = folder_ / "small";
  fs::create_directory(mountPoint);
  // Mounting needs privileges an ordinary user lacks, so a refusal skips the test instead of
  // failing it.
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs: " << std::strerror(errno);

  AddManyFiles(60'000);
  SaveTextOptions.DIR = 3;
  SaveTextOptions.FORMAT = 2;
  const std::string whole = InMemory(&Root, true);
  ASSERT_GT(whole.size(), 3u * 1024 * 1024);

  const fs::path file = mountPoint / "Moltaru.txt";
  const int code = SaveReport(file.string(), &Root, locale_);
  // The file lives in the tmpfs and is gone after umount, so it is read first. The unmount in turn
  // lets TearDown remove the folder.
  const std::string kept = ReadWhole(file);
  umount(mountPoint.c_str());

  EXPECT_EQ(code, ENOSPC);
  EXPECT_GE(kept.size(), 512u * 1024u);
  // Comparing with a prefix of the same length also catches a later buffer written after one that
  // failed, which would leave a gap.
  EXPECT_EQ(kept, whole.substr(0, kept.size()));
}

TEST_F(ReportFileTest, MissingFolderGivesTheCodedMessage) {
  BuildFixture();
  const fs::path file = folder_ / "no such folder" / "Moltaru.txt";
  const int code = SaveReport(file.string(), work_, locale_);
  EXPECT_EQ(code, ENOENT);
  // Codes without a text of their own are shown as the plain errno number; ENOENT is 2 on Linux.
  EXPECT_EQ(ReportErrorMessage(code), "ファイル出力エラー  エラーコード＝2");
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(ReportFileTest, ErrorMessageByCode) {
  const std::string busy = "ファイル出力エラー（他のﾌﾟﾛｸﾞﾗﾑが使っています）";
  EXPECT_EQ(ReportErrorMessage(EBUSY), busy);
  EXPECT_EQ(ReportErrorMessage(ETXTBSY), busy);
  EXPECT_EQ(ReportErrorMessage(ENOSPC), "ファイル出力エラー  エラーコード＝28");
  EXPECT_EQ(ReportErrorMessage(EROFS), "ファイル出力エラー  エラーコード＝30");
}

TEST_F(ReportFileTest, RunningProgramIsInUse) {
  BuildFixture();
  const fs::path program = folder_ / "busy";
  fs::copy_file("/bin/sleep", program);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(program.c_str(), "busy", "30", static_cast<char*>(nullptr));
    // Reached only if execl fails. Leaving with _exit keeps the child from carrying on as a second
    // copy of the test run.
    _exit(127);
  }
  // Writing is refused once the child runs the copy; trying earlier would
  // empty it before it starts.
  bool running = false;
  // Waits up to 500 times 10 ms, about 5 seconds, well within the 30 seconds the child sleeps.
  for (int attempt = 0; attempt < 500 && !running; ++attempt) {
    std::error_code ec;
    // Until the exec this link names the test program, afterwards the copy. If it cannot be read,
    // the path comes back empty and does not match.
    running = fs::read_symlink("/proc/" + std::to_string(child) + "/exe", ec) == program;
    if (!running) usleep(10'000);
  }
  const int code = running ? SaveReport(program.string(), work_, locale_) : -1;
  // The child is killed and reaped before any skip or check, so no way out of the test leaves it
  // running.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  if (!running) GTEST_SKIP() << "a program copied to " << folder_ << " does not run (noexec?)";
  if (code == 0) GTEST_SKIP() << "this kernel lets a running program be written";
  EXPECT_EQ(code, ETXTBSY);
}

TEST_F(ReportFileTest, OnlyARegularFileIsATarget) {
  BuildFixture();
  const fs::path fifo = folder_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const fs::path zero = folder_ / "zero.txt";
  fs::create_symlink("/dev/zero", zero);
  struct Case {
    const char* what;
    fs::path target;
    bool withReader;
  };
  for (const Case& c : {Case{"a FIFO nobody reads", fifo, false}, Case{"a FIFO with a reader", fifo, true},
                        Case{"a link to /dev/zero", zero, false}, Case{"/dev/full", "/dev/full", false}}) {
    SCOPED_TRACE(c.what);
    // With O_NONBLOCK, opening the read end does not wait for a writer. Once a reader exists the
    // kernel would let the FIFO be opened for writing, so in that case the ENXIO has to come from
    // SaveReport refusing the target.
    const int reader = c.withReader ? open(c.target.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    // Run in a child because opening a FIFO for writing can block until a reader comes, which
    // would hang the whole test run.
    const ChildOutcome outcome = RunInChild([&] { return SaveReport(c.target.string(), work_, locale_); });
    char byte;
    // Zero means end of file and -1 an empty pipe or an error; only a positive count shows that
    // report bytes got in.
    const ssize_t readBack = reader >= 0 ? read(reader, &byte, 1) : 0;
    if (reader >= 0) close(reader);
    EXPECT_FALSE(outcome.hung) << "the open waited for a reader";
    EXPECT_EQ(outcome.code, ENXIO);
    EXPECT_LE(readBack, 0) << "the report went into the FIFO";
  }
  EXPECT_EQ(ReportErrorMessage(ENXIO), "ファイル出力エラー  エラーコード＝6");
  // The link must not have been replaced by a regular file holding the report.
  EXPECT_TRUE(fs::is_symlink(zero));
}

TEST_F(ReportFileTest, StandardOutputMayBeAPipeAndAReaderThatQuitsIsAnError) {
  BuildFixture();
  SaveTextOptions.DIR = 3;
  const std::string whole = InMemory(&Root, true);
  for (const bool readerQuits : {false, true}) {
    SCOPED_TRACE(readerQuits ? "the reader quit" : "the reader reads");
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // Closed before the child starts, so no process holds a read end and the child's first write
    // already fails.
    if (readerQuits) close(pipeEnds[0]);
    // The pipe is read only after the child has ended, so the report must fit in the pipe's
    // buffer; a much larger one would block the child.
    const ChildOutcome outcome = RunInChild([&] {
      IgnoreBrokenPipe();
      if (dup2(pipeEnds[1], STDOUT_FILENO) < 0) return kChildCannotSetUp;
      close(pipeEnds[1]);
      if (!readerQuits) close(pipeEnds[0]);
      return SaveReport(kStandardOutput, &Root, locale_);
    });
    // The parent's write end has to be closed before the loop below, or read would wait for more
    // data instead of reporting the end.
    close(pipeEnds[1]);
    std::string received;
    if (!readerQuits) {
      char buffer[4096];
      for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) received.append(buffer, n);
      close(pipeEnds[0]);
    }
    ASSERT_TRUE(outcome.exited) << "killed, as by SIGPIPE";
    EXPECT_EQ(outcome.code, readerQuits ? EPIPE : 0);
    if (!readerQuits) {
      EXPECT_EQ(received, whole);
    }
  }
  // The name stands for standard output and must not turn into a file in the working directory.
  EXPECT_FALSE(fs::exists(kStandardOutput));
}

// As root a small tmpfs fills up for real; elsewhere mounting is refused.
TEST_F(ReportFileTest, LinesWrittenBeforeTheDiskFilledStay) {
  const fs::path mountPoint = folder_ / "small";
  fs::create_directory(mountPoint);
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs: " << std::strerror(errno);

  for (int i = 0; i < 5'000; ++i) AddFile(&Root, "file" + std::to_string(i), i, Day(2024, 1, 1, 12));
  SaveTextOptions.DIR = 3;
  SaveTextOptions.FORMAT = 1;
  SaveTextOptions.CSV = false;
  const std::string whole = InMemory(&Root, true);
  ASSERT_GT(whole.size(), 64u * 1024u);

  const fs::path file = mountPoint / "Moltaru.txt";
  const int code = SaveReport(file.string(), &Root, locale_);
  const std::string kept = ReadWhole(file);
  umount(mountPoint.c_str());

  EXPECT_EQ(code, ENOSPC);
  // At least half of the 64 KiB must survive: a full disk ends the save but does not discard the
  // lines already written.
  EXPECT_GE(kept.size(), 32u * 1024u);
  EXPECT_LT(kept.size(), whole.size());
  EXPECT_EQ(kept, whole.substr(0, kept.size()));
}

}  // namespace
