// A small drive model for report tests, built under the Root with the
// totals kept in step, and the options reset around each test. Times are
// given and shown in UTC.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "model/node.h"
#include "model/text_format.h"
#include "node_builder.h"
#include "settings/options.h"
#include "time_fixture.h"

inline FileInstant Day(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return UtcInstant(y, mo, d, h, mi, s, ms);
}

// Every line followed by CR LF, the last one included.
inline std::string CrLfLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

class ReportModelTest : public ModelTreeTest {
 protected:
  ScopedZone utc_{"UTC0"};

  void SetUp() override {
    ModelTreeTest::SetUp();
    SaveTextOptions = TSaveTextOptions{};
    SetRootName("/home");
  }
  void TearDown() override {
    ModelTreeTest::TearDown();
    SaveTextOptions = TSaveTextOptions{};
  }

  static s_flinfo* AddDir(s_flinfo* parent, std::string_view name, FileInstant ctime = {},
                          FileInstant mtime = {}) {
    s_flinfo* d = ModelTreeTest::AddDir(parent, name);
    d->set_ctime(ctime);
    d->set_mtime(mtime);
    return d;
  }

  static s_flinfo* AddFile(s_flinfo* parent, std::string_view name, int64_t size, FileInstant mtime = {}) {
    s_flinfo* f = ModelTreeTest::AddFile(parent, name, size);
    f->set_mtime(mtime);
    return f;
  }

  // /home
  //   WORK/        created 2024/03/05 14:07:09
  //     a.txt      1,234,567  2024/03/01 9:05:03
  //     b.log      100        2023/12/31 midnight
  //     sub/       created 2024/01/02 3:04:05
  //       deep.bin 5,000      2024/01/02 3:04:06
  //   empty/       no creation time, written 2024/02/29 midnight
  //   readme       20,480     2022/07/04 23:59:59
  //   zero.dat     0          no time at all
  void BuildFixture() {
    work_ = AddDir(&Root, "WORK", Day(2024, 3, 5, 14, 7, 9));
    AddFile(work_, "a.txt", 1'234'567, Day(2024, 3, 1, 9, 5, 3));
    AddFile(work_, "b.log", 100, Day(2023, 12, 31));
    sub_ = AddDir(work_, "sub", Day(2024, 1, 2, 3, 4, 5));
    AddFile(sub_, "deep.bin", 5'000, Day(2024, 1, 2, 3, 4, 6));
    empty_ = AddDir(&Root, "empty", {}, Day(2024, 2, 29));
    AddFile(&Root, "readme", 20'480, Day(2022, 7, 4, 23, 59, 59));
    AddFile(&Root, "zero.dat", 0);
  }

  LocaleFormat locale_;
  s_flinfo* work_ = nullptr;
  s_flinfo* sub_ = nullptr;
  s_flinfo* empty_ = nullptr;
};
