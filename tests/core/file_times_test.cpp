// Times read from a real folder, then shown, reported, sorted and exported in
// the zone in force: where a local day count alone loses the instant.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "export/ncdu_json_export.h"
#include "export/report_writer.h"
#include "mainwindow/size_list.h"
#include "model/node.h"
#include "model/ordering.h"
#include "node_builder.h"
#include "scan/reader.h"
#include "scan_fixture.h"
#include "settings/options.h"
#include "time_fixture.h"

namespace {

// On a tmpfs, which keeps any time: ext4 moves one before 1901 to 1901.
class FileTimesTest : public ModelTreeTest {
 protected:
  void SetUp() override {
    ModelTreeTest::SetUp();
    if (!drive_.ok()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  }

  // A file `name` whose modification time is `sec` after the epoch.
  void MakeFileAt(const std::string& name, int64_t sec) {
    MakeFile(top_ + "/" + name, 1);
    const timespec times[2] = {{sec, 0}, {sec, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (top_ + "/" + name).c_str(), times, 0), 0);
  }

  s_flinfo* Read() {
    s_flinfo* top = NewNode(ModelArena(), "top", true);
    top->attr = kAttrDirectory;
    EXPECT_EQ(ReadDirectory(top_, top), ReadOk);
    return top;
  }

  static std::vector<std::string> NamesByDate(const s_flinfo* dir) {
    std::vector<const s_flinfo*> nodes;
    for (const s_flinfo* c = dir->child(); c != nullptr; c = c->next) nodes.push_back(c);
    Options.Sort = SortOrder::Time;
    Options.FileTime = TimeKind::Modified;
    std::sort(nodes.begin(), nodes.end(),
              [](const s_flinfo* a, const s_flinfo* b) { return CompareNodes(a, b) < 0; });
    std::vector<std::string> names;
    for (const s_flinfo* n : nodes) names.emplace_back(n->name());
    return names;
  }

  static std::string ReportDate(const s_flinfo* n) {
    std::ostringstream unused;
    return ReportWriter(unused, LocaleFormat{}).EntryDateText(n);
  }

  // The "mtime" the export writes for the entry `name`, as its text.
  static std::string ExportedTime(const std::string& json, const std::string& name) {
    const size_t at = json.find("{\"name\":\"" + name + "\"");
    if (at == std::string::npos) return "no entry";
    const size_t end = json.find('}', at);
    const size_t field = json.find("\"mtime\":", at);
    if (field == std::string::npos || field > end) return "no time";
    const size_t from = field + 8;
    return json.substr(from, json.find_first_of(",}", from) - from);
  }

  ScanTempDir dir_;
  const std::string top_ = dir_ / "top";
  ScanTmpfs drive_{top_};
};

TEST_F(FileTimesTest, MidnightOf30December1899IsADate) {
  const ScopedZone zone("Asia/Tokyo");
  MakeFileAt("midnight", UtcSeconds(1899, 12, 29, 15));
  MakeFileAt("second", UtcSeconds(1899, 12, 29, 15, 0, 1));
  const s_flinfo* top = Read();
  const s_flinfo* midnight = FindChild(top, "midnight");
  ASSERT_NE(midnight, nullptr);
  EXPECT_EQ(DateCellText(midnight, 1, LocaleFormat{}), " 1899/12/30");
  EXPECT_EQ(ReportDate(midnight), "1899/12/30");
  EXPECT_EQ(ReportDate(FindChild(top, "second")), "1899/12/30 0:00:01");
}

// On 3 November 2024 New York's clocks went from 2:00 EDT back to 1:00 EST
// at 06:00 UTC: early, later and last read 1:30, 1:50 and 1:10.
TEST_F(FileTimesTest, TheHourThatComesTwiceKeepsItsInstants) {
  const ScopedZone zone("America/New_York");
  const int64_t early = UtcSeconds(2024, 11, 3, 5, 30);
  const int64_t later = UtcSeconds(2024, 11, 3, 5, 50);
  const int64_t last = UtcSeconds(2024, 11, 3, 6, 10);
  MakeFileAt("early", early);
  MakeFileAt("later", later);
  MakeFileAt("last", last);
  const s_flinfo* top = Read();

  EXPECT_EQ(NamesByDate(top), (std::vector<std::string>{"early", "later", "last"}));
  EXPECT_EQ(ReportDate(FindChild(top, "early")), "2024/11/03 1:30:00");
  EXPECT_EQ(ReportDate(FindChild(top, "later")), "2024/11/03 1:50:00");
  EXPECT_EQ(ReportDate(FindChild(top, "last")), "2024/11/03 1:10:00");

  std::ostringstream json;
  WriteNcduJson(json, top, 1700000000);
  EXPECT_EQ(ExportedTime(json.str(), "early"), std::to_string(early));
  EXPECT_EQ(ExportedTime(json.str(), "later"), std::to_string(later));
  EXPECT_EQ(ExportedTime(json.str(), "last"), std::to_string(last));
}

TEST_F(FileTimesTest, TheExportWritesTimesBefore1970AsNcduDoes) {
  const ScopedZone zone("Europe/Berlin");
  struct Case {
    const char* name;
    int64_t sec;
    const char* written;
  };
  // Unsigned: a time before 1970 as its 64-bit two's complement.
  const Case cases[] = {
      {"y1960", -315619200, "18446744073393932416"},
      {"lastsecond", -1, "18446744073709551615"},
      {"epoch", 0, "0"},
      {"y1800", UtcSeconds(1800, 1, 1), "18446744068344889216"},
      {"y2023", 1700000000, "1700000000"},
  };
  for (const Case& c : cases) MakeFileAt(c.name, c.sec);
  const s_flinfo* top = Read();
  std::ostringstream json;
  WriteNcduJson(json, top, 1700000000);
  for (const Case& c : cases) EXPECT_EQ(ExportedTime(json.str(), c.name), c.written) << c.name;
}

}  // namespace
