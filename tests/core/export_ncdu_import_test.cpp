/*
 * Feeds the importer of ncdu's JSON format with texts, plain and compressed files, a FIFO, a
 * memory file and exports of the real ncdu and gdu, and checks the tree built under the global
 * Root. A refused or cancelled import must leave Root without children, so some loops need no
 * ClearModel between cases; after a successful one the model is cleared before the next tree is
 * looked at. CancelRequested is shared state as well, and the tests that set it put it back to
 * false. JsonNumberGuard, which stops overlong numbers, is also run alone on text cut in two.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "export/json_number_guard.h"
#include "export/ncdu_json_import.h"
#include "model/node.h"
#include "ncdu_fixture.h"
#include "scan/reader.h"
#include "settings/options.h"
#include "time_fixture.h"

namespace {

// Every rule of what a real export holds, in one small file.
const std::string kRules = R"([1,2,{"progname":"x","progver":"1","timestamp":1,"extra":{"a":[1,{"b":[2]}]}},
[{"name":"/srv/data","asize":4096,"dsize":4096,"dev":7},
{"name":"f","asize":100,"dsize":4096,"mtime":1700000000},
{"name":"h1","asize":1000,"dsize":4096,"ino":5,"hlnkc":true,"nlink":2},
[{"name":"d","asize":4096,"dsize":8192,"unknown":[[[{}]]],"uid":0},
{"name":"h2","asize":1000,"dsize":4096,"ino":5,"nlink":2},
{"name":"other","excluded":"otherfs"},
{"name":"k","excluded":"kernfs"},
{"name":"o2","excluded":"othfs"},
{"name":"pat","asize":50,"dsize":4096,"excluded":"pattern"},
{"name":"err","read_error":true}],
[{"name":"bad","asize":4096,"dsize":4096,"read_error":true},{"name":"x","asize":1,"dsize":4096}],
[{"name":"mnt","dev":9},{"name":"h3","asize":1000,"dsize":4096,"ino":5,"hlnkc":true}],
{"name":"l","asize":1,"notreg":true},
{"name":"n\u0001\"\\\u00e9)"
                           "\xff"
                           R"(","asize":3,"dsize":4096,"mode":33060}]])";

using NcduImportTest = NcduModelTest;

TEST_F(NcduImportTest, FollowsEveryRuleOfTheFormat) {
  const ImportOutcome outcome = ImportText(kRules);
  ASSERT_EQ(outcome.result, ImportResult::Ok) << ImportFailureText(outcome);
  EXPECT_EQ(Root.name(), "/srv/data");
  EXPECT_TRUE(IsDir(&Root));
  EXPECT_EQ(Root.count(), 7);

  s_flinfo* f = FindChild(&Root, "f");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->size, 100);
  EXPECT_EQ(AllocatedBytes(f), 4096);
  EXPECT_EQ(f->mtime(), FileInstant::FromUnix(1700000000, 0));
  EXPECT_EQ(f->attr & (kAttrArchive | kAttrHardLink), kAttrArchive);

  s_flinfo* h1 = FindChild(&Root, "h1");
  s_flinfo* d = FindChild(&Root, "d");
  ASSERT_NE(h1, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_NE(h1->attr & kAttrHardLink, 0u);
  EXPECT_FALSE(h1->mtime().known()) << "no mtime, no time";
  // A directory's own size is 0 and its dsize its occupancy.
  EXPECT_EQ(d->size, 0);
  EXPECT_EQ(AllocatedBytes(d), 8192);
  EXPECT_EQ(d->count(), 6);
  // h2 counts in full here although h1 is the same file, because h1 lies outside d. The duplicate
  // is dropped where both meet, in Root.
  EXPECT_EQ(d->totsize(), 1000);
  EXPECT_EQ(d->totclsize(), 8192 + 4096);

  // kernfs and both spellings, otherfs and othfs, give the same result: an empty directory that
  // takes no space.
  for (const char* name : {"other", "k", "o2"}) {
    s_flinfo* e = FindChild(d, name);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_TRUE(IsDir(e)) << name;
    EXPECT_EQ(e->child(), nullptr) << name;
    EXPECT_EQ(e->totclsize(), 0) << name;
    EXPECT_NE(e->attr & kAttrOtherFileSystem, 0u) << name << ": a mount point that was not entered";
  }
  EXPECT_EQ(d->attr & kAttrOtherFileSystem, 0u);
  s_flinfo* pat = FindChild(d, "pat");
  ASSERT_NE(pat, nullptr);
  EXPECT_FALSE(IsDir(pat));
  // The text gives pat 50 and 4096 bytes, but an entry excluded by a pattern is listed without its
  // sizes and adds nothing to the totals.
  EXPECT_EQ(pat->size, 0);
  EXPECT_EQ(AllocatedBytes(pat), 0);
  s_flinfo* err = FindChild(d, "err");
  ASSERT_NE(err, nullptr);
  // err is a plain object and not an array, yet read_error makes it a directory, one whose content
  // is unknown.
  EXPECT_TRUE(IsDir(err));
  EXPECT_NE(err->attr & kAttrUnreadable, 0u);

  s_flinfo* bad = FindChild(&Root, "bad");
  ASSERT_NE(bad, nullptr);
  EXPECT_NE(bad->attr & kAttrUnreadable, 0u);
  EXPECT_EQ(bad->count(), 1) << "what could be listed stays";

  // dev is inherited: h2 is h1 (dev 7), h3 below "mnt" (dev 9) another file.
  s_flinfo* h3 = FindChild(FindChild(&Root, "mnt"), "h3");
  ASSERT_NE(h3, nullptr);
  EXPECT_NE(h3->attr & kAttrHardLink, 0u);
  // f 100, h1 and h2 together 1000, x 1, h3 1000, l 1 and the odd name 3 make 2105. If h3 did not
  // inherit dev 9 from mnt, it would pass for h1, as both have ino 5, and 1000 would be missing.
  EXPECT_EQ(Root.totsize(), 100 + 1000 + 1 + 1000 + 1 + 3);
  // In order: the root itself, f, h1, d with h2 taken off again, bad with x, h3, l and the odd
  // name, 36864 in all. mnt and l have no dsize and add 0.
  EXPECT_EQ(Root.totclsize(), 4096 + 4096 + 4096 + (8192 + 4096 - 4096) + 8192 + 4096 + 0 + 4096);

  s_flinfo* l = FindChild(&Root, "l");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->attr & (kAttrArchive | kAttrSystem), kAttrSystem) << "not a regular file";
  s_flinfo* odd = FindChild(&Root, "n\x01\"\\\xc3\xa9\xff");
  ASSERT_NE(odd, nullptr) << "escapes decoded, raw bytes kept";
  // 33060 is octal 100444, a regular file without any write permission.
  EXPECT_NE(odd->attr & kAttrReadOnly, 0u) << "mode 0444";
}

TEST_F(NcduImportTest, RefusesDamageAndLeavesNoTree) {
  // The items land in the root's array after its own object: ",5" gives a root whose second
  // element is the number 5. An empty string gives a valid export, to which three of the cases
  // append something.
  auto doc = [](const std::string& items) { return "[1,0,{},[{\"name\":\"/r\"}" + items + "]]"; };
  const std::string longName(70000, 'a');
  // The cases go from an incomplete outer array, a wrong major version and impossible names to
  // fields of the wrong type and text after the end. 18446744073709551615 is refused as a size
  // although mtime accepts it. The last two start with the magic bytes of gzip and zstd but hold
  // no such data.
  const std::vector<std::string> damaged = {
      "",
      "   ",
      "null",
      "[]",
      "[1]",
      "[1,0]",
      "[1,0,{}]",
      "[1,0,{},{\"name\":\"/r\"}]",
      "[2,0,{},[{\"name\":\"/r\"}]]",
      "[1.0,0,{},[{\"name\":\"/r\"}]]",
      "[1,0,[],[{\"name\":\"/r\"}]]",
      "[1,0,{},[{\"name\":\"\"}]]",
      "[1,0,{},[{\"name\":\"/r\\u0000\"}]]",
      "[1,0,{},[]]",
      "[1,0,{},[[{\"name\":\"/r\"}]]]",
      "[1,0,{},[{\"asize\":1}]]",
      doc(",{\"name\":\"\"}"),
      doc(",{\"name\":\".\"}"),
      doc(",{\"name\":\"..\"}"),
      doc(",{\"name\":\"a/b\"}"),
      doc(",{\"name\":\"a\\u0000b\"}"),
      doc(",[{\"name\":\"a/b\"}]"),
      doc(",{\"name\":\"" + longName + "\"}"),
      doc(",{\"name\":\"a\",\"asize\":-1}"),
      doc(",{\"name\":\"a\",\"asize\":\"1\"}"),
      doc(",{\"name\":\"a\",\"asize\":1.5}"),
      doc(",{\"name\":\"a\",\"asize\":1e30}"),
      doc(",{\"name\":\"a\",\"asize\":18446744073709551615}"),
      doc(",{\"name\":\"a\",\"dsize\":null}"),
      doc(",{\"name\":\"a\",\"read_error\":\"yes\"}"),
      doc(",{\"name\":\"a\",\"hlnkc\":1}"),
      doc(",{\"name\":1}"),
      doc(",{\"name\":\"a\",\"asize\":{}}"),
      doc(",5"),
      doc(",\"a\""),
      doc(",{\"name\":\"a\\x\"}"),
      doc(",{\"name\":\"a\\ud800\"}"),
      doc(",{\"name\":\"a\nb\"}"),
      doc("") + "x",
      doc("") + std::string(1, '\0') + "x",
      doc("") + "]",
      "[1,0,{},[{\"name\":\"/" + std::string(5000, 'r') + "\"}]]",
      std::string("\x1f\x8b") + "not gzip at all",
      std::string("\x28\xb5\x2f\xfd") + "not zstd at all",
  };
  // Nothing clears the model between the texts, so each refusal has to leave Root childless by
  // itself.
  for (const std::string& text : damaged) {
    const ImportOutcome outcome = ImportText(text);
    EXPECT_EQ(outcome.result, ImportResult::Damaged) << text.substr(0, 80);
    EXPECT_FALSE(outcome.detail.empty()) << text.substr(0, 80);
    EXPECT_EQ(Root.child(), nullptr) << text.substr(0, 80);
  }
}

TEST_F(NcduImportTest, TakesEveryNumberTheParserCanHoldAndRefusesTheRest) {
  // `meta` goes into the header object, `item` into an entry's fields.
  const auto doc = [](const std::string& meta, const std::string& item) {
    return "[1,0,{" + meta + "},[{\"name\":\"/r\"},{\"name\":\"a\"" + item + "}]]";
  };
  // With the leading "0." this makes a number of 64 characters, which passes; one more zero is
  // refused. In exponents six digits pass and seven do not, leading zeros included, so 1e-0000005
  // fails in spite of its plain value.
  const std::string zeros62(62, '0');
  const struct {
    std::string text;
    bool ok;
    int64_t asize;
  } cases[] = {
      // The parser's own counters would overflow on these.
      {"[1,0,{\"x\":0.0000000000e-2147483639},[{\"name\":\"/r\"}]]", false, 0},
      {doc("\"x\":0." + zeros62 + "0", ""), false, 0},
      {doc("\"x\":1e-0000005", ""), false, 0},
      {doc("", ",\"u\":-1E+9999999"), false, 0},
      // At the limits, and what the parser itself refuses.
      {doc("\"x\":0." + zeros62, ""), true, 0},
      {doc("\"x\":1e-000005", ""), true, 0},
      {doc("\"x\":1e308,\"y\":-2.2250738585072014e-308", ""), true, 0},
      {doc("\"x\":1e309", ""), false, 0},
      {doc("", ",\"asize\":9223372036854775807"), true, INT64_MAX},
      {doc("", ",\"asize\":9223372036854775808"), false, 0},
      {doc("", ",\"asize\":-0"), true, 0},
      {doc("", ",\"asize\":012"), false, 0},
      // Digits inside texts are no numbers.
      {doc("\"x\":\"" + std::string(200, '9') + "\"", ",\"u\":\"\\\"" + std::string(100, '1') + "e\""), true,
       0},
      {doc("\"x\":[true,false,null,-1.5e-3]", ",\"asize\":7"), true, 7},
  };
  for (const auto& c : cases) {
    ClearModel();
    const ImportOutcome outcome = ImportText(c.text);
    EXPECT_EQ(outcome.result, c.ok ? ImportResult::Ok : ImportResult::Damaged)
        << c.text.substr(0, 120) << ": " << ImportFailureText(outcome);
    if (c.ok && outcome.result == ImportResult::Ok) {
      EXPECT_EQ(Root.totsize(), c.asize) << c.text.substr(0, 120);
    }
    if (!c.ok) {
      EXPECT_EQ(Root.child(), nullptr);
    }
  }
  // A fraction of a million zeros stops at the limit, not at its end.
  std::string many = "[1,0,{\"x\":0.";
  many.append(1 << 20, '0');
  many += "},[{\"name\":\"/r\"}]]";
  const ImportOutcome outcome = ImportText(many);
  EXPECT_EQ(outcome.result, ImportResult::Damaged);
  EXPECT_EQ(outcome.detail, "a number too long for an export");
  // The 12 characters before the added zeros include the "0." that starts the number, hence the
  // -2. The number begins at offset 10, and the offset reported is that of its first character
  // past the limit.
  EXPECT_EQ(outcome.offset, 12u + JsonNumberGuard::kTokenMax - 2);
}

// The guard sees the text in blocks of any size: a string or an escape
// that a block boundary cuts must not hide a number or make one of digits
// inside a text.
TEST(JsonNumberGuardTest, GivesTheSameVerdictWhereverABlockEnds) {
  const std::string tooLong(JsonNumberGuard::kTokenMax + 6, '7');
  // In this raw literal the two backslashes are two bytes, the JSON escape for one. If the second
  // were taken to escape the quote, the text would run on to the next quote, inside and outside
  // would swap from there, and the long number after asize would go unseen.
  const std::string sizeKey = R"({"name":"a\\","asize":)";
  const struct Case {
    std::string text;
    bool ok;
    size_t refusedAt;
  } cases[] = {
      // Digits in a text, after an escaped quote too.
      {R"({"x":")" + tooLong + R"("})", true, 0},
      {R"({"u":"\")" + tooLong + R"(\""})", true, 0},
      // An escaped backslash is no escape of the quote that closes the text.
      {sizeKey + "12}", true, 0},
      {sizeKey + tooLong + "}", false, sizeKey.size() + JsonNumberGuard::kTokenMax},
  };
  for (const Case& c : cases) {
    // Both ends are included, so an empty first or second block is tried as well. Each split needs
    // a new guard, because a guard carries its state from one Scan to the next.
    for (size_t split = 0; split <= c.text.size(); ++split) {
      SCOPED_TRACE(c.text + " split at " + std::to_string(split));
      JsonNumberGuard guard;
      size_t refusedAt = 0;
      // The second block is scanned only if the first passed, so refusedAt keeps the first
      // refusal. It counts from the start of the whole text, not of the block, and so is the same
      // for every split.
      const bool ok = guard.Scan(c.text.data(), split, refusedAt) &&
                      guard.Scan(c.text.data() + split, c.text.size() - split, refusedAt);
      EXPECT_EQ(ok, c.ok);
      if (!c.ok) {
        EXPECT_EQ(refusedAt, c.refusedAt);
      }
    }
  }
}

// A read sums sizes up to the largest count and stops there; its export
// must load again with the same totals.
TEST_F(NcduImportTest, SizesBeyondWhatCanBeCountedStopAtTheLargestCount) {
  // This is 2^63 - 1, the largest int64_t, so adding even 1 would overflow. The sum goes over in
  // Root from two files, in Root from a full s and one more byte, and in s itself.
  const std::string kMax = "9223372036854775807";
  const struct Case {
    std::string items;
    int64_t subTotal;  // of the directory "s", where there is one
  } cases[] = {
      {",{\"name\":\"a\",\"asize\":" + kMax + ",\"dsize\":" + kMax + "},{\"name\":\"b\",\"asize\":" + kMax +
           "}",
       0},
      {",[{\"name\":\"s\"},{\"name\":\"a\",\"asize\":" + kMax + ",\"dsize\":" + kMax +
           "}],{\"name\":\"b\",\"asize\":1}",
       INT64_MAX},
      {",[{\"name\":\"s\"},{\"name\":\"a\",\"asize\":" + kMax + ",\"dsize\":" + kMax +
           "},{\"name\":\"b\",\"asize\":5}]",
       INT64_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    const ImportOutcome outcome = ImportText("[1,0,{},[{\"name\":\"/r\"}" + c.items + "]]");
    ASSERT_EQ(outcome.result, ImportResult::Ok) << outcome.detail;
    EXPECT_EQ(Root.totsize(), INT64_MAX);
    EXPECT_EQ(Root.totclsize(), INT64_MAX);
    // s has to be Root's first child, also where b follows it. In the first case there is no s,
    // subTotal is 0 and the pointer goes unused.
    const s_flinfo* s = Root.child();
    if (c.subTotal != 0) {
      EXPECT_EQ(s->totsize(), c.subTotal);
    }
    ClearModel();
  }
}

TEST_F(NcduImportTest, AHugeValueIsDamageNotAnExhaustedMemory) {
  // One name of 80 MB: no file system gives it, and the parser stops early.
  std::string text = "[1,0,{},[{\"name\":\"/r\"},{\"name\":\"";
  text.append(80u << 20, 'n');
  text += "\"}]]";
  const ImportOutcome outcome = ImportText(text);
  EXPECT_EQ(outcome.result, ImportResult::Damaged);
  EXPECT_LT(outcome.offset, text.size());
  EXPECT_EQ(Root.child(), nullptr);
}

TEST_F(NcduImportTest, AcceptsWhatLaterVersionsMayAdd) {
  // A higher minor version, elements after the root, unknown keys with nested values and white
  // space around the document are all accepted, whereas RefusesDamageAndLeavesNoTree expects a
  // major version of 2 to be refused.
  const std::vector<std::string> fine = {
      "[1,0,{},[{\"name\":\"/r\"}]]",
      " [1,2,{\"progname\":\"ncdu\"},[{\"name\":\"/"
      "r\",\"new\":{\"a\":[1,[2]]}},{\"name\":\"a\",\"x\":null}]]\n",
      "[1,9,{},[{\"name\":\"/r\"}],{\"later\":[1]},7]",
      "[1,0,{},[{\"name\":\"/r\",\"mtime\":-86400}]]",
  };
  for (const std::string& text : fine) {
    ClearModel();
    const ImportOutcome outcome = ImportText(text);
    EXPECT_EQ(outcome.result, ImportResult::Ok) << text << ": " << ImportFailureText(outcome);
    EXPECT_EQ(Root.name(), "/r");
  }
}

TEST_F(NcduImportTest, TimesComeSignedOrAsTheirTwosComplement) {
  const auto at = [](int64_t sec) { return FileInstant::FromUnix(sec, 0); };
  // A number from 2^63 up stands for itself minus 2^64: 18446744073393932416 gives -315619200, the
  // start of 1960. 9223372036854775808 becomes the lowest int64_t in this way, far outside the
  // calendar range, so the file loads without a time.
  const struct {
    std::string mtime;
    FileInstant time;
  } cases[] = {
      {"1700000000", at(1700000000)},
      {"0", at(0)},
      // gdu writes a time before 1970 signed, ncdu 1.18 unsigned.
      {"-86400", at(-86400)},
      {"18446744073393932416", at(-315619200)},
      {"18446744073709551615", at(-1)},
      {"18446744068344889216", at(-5364662400)},
      // Beyond the years 1 to 9999 either way: no time, as a read has it.
      {"9223372036854775807", {}},
      {"9223372036854775808", {}},
      {"-9223372036854775808", {}},
  };
  for (const auto& c : cases) {
    ClearModel();
    const std::string text = R"([1,2,{},[{"name":"/r"},{"name":"f","mtime":)" + c.mtime + "}]]";
    const ImportOutcome outcome = ImportText(text);
    ASSERT_EQ(outcome.result, ImportResult::Ok) << text << ": " << ImportFailureText(outcome);
    EXPECT_EQ(FindChild(&Root, "f")->mtime(), c.time) << c.mtime;
  }
  // Above 2^64 no writer goes.
  ClearModel();
  // 2^64 does not fit into 64 bits and the whole text is refused, while a time that is merely out
  // of range costs only the time.
  EXPECT_EQ(ImportText(R"([1,2,{},[{"name":"/r"},{"name":"f","mtime":18446744073709551616}]])").result,
            ImportResult::Damaged);
}

TEST_F(NcduImportTest, EveryTruncationIsDamage) {
  // kRules ends with its last bracket and no newline, so even the longest cut, one byte short, is
  // incomplete. A newline added there would turn that cut into a valid export and fail the test.
  for (size_t cut = 0; cut < kRules.size(); ++cut) {
    const ImportOutcome outcome = ImportText(kRules.substr(0, cut));
    ASSERT_EQ(outcome.result, ImportResult::Damaged) << "cut at " << cut;
    ASSERT_EQ(Root.child(), nullptr) << "cut at " << cut;
  }
}

TEST_F(NcduImportTest, LoadsDeepNestingWithoutRecursion) {
  // A hundred thousand nested calls could exhaust the stack, so the parsing, the totals and the
  // clearing below must manage without one call per level.
  constexpr int kDepth = 100000;
  std::string text = "[1,2,{},[{\"name\":\"/deep\"}";
  text.reserve(text.size() + kDepth * 20);
  for (int i = 0; i < kDepth; ++i) text += ",[{\"name\":\"d\",\"dsize\":4096}";
  text += ",{\"name\":\"leaf\",\"asize\":7,\"dsize\":4096}";
  // Copied before the closing brackets are added, so every level is still open in the cut case at
  // the end.
  const std::string open = text;
  for (int i = 0; i < kDepth; ++i) text += "]";
  text += "]]";

  ImportOutcome outcome = ImportText(text);
  ASSERT_EQ(outcome.result, ImportResult::Ok) << ImportFailureText(outcome);
  int depth = 0;
  const s_flinfo* n = &Root;
  while (n->child() != nullptr && IsDir(n->child())) {
    n = n->child();
    ++depth;
  }
  EXPECT_EQ(depth, kDepth);
  ASSERT_NE(n->child(), nullptr);
  EXPECT_EQ(n->child()->name(), "leaf");
  EXPECT_EQ(Root.totsize(), 7);
  // 100000 directories and the leaf at 4096 bytes each make 409604096; /deep has no dsize.
  EXPECT_EQ(Root.totclsize(), int64_t{kDepth} * 4096 + 4096);

  ClearModel();
  outcome = ImportText(open);
  EXPECT_EQ(outcome.result, ImportResult::Damaged) << "an export cut inside the deep levels";
  EXPECT_EQ(Root.child(), nullptr);
}

TEST_F(NcduImportTest, ReadsCompressedFormsByTheirFirstBytes) {
  if (!HaveTool("zstd") || !HaveTool("gzip")) GTEST_SKIP() << "zstd and gzip are not installed";
  ScanTempDir dir;
  const std::string plain = dir / "export.json";
  std::ofstream(plain, std::ios::binary) << kRules;
  int status = 0;
  // The steps are chained with &&, so a failed one shows in status. two-members has a second gzip
  // member that unpacks to nothing, zero-padded has 70000 zero bytes after the data, and
  // garbage-after has nine zeros and then an x. skippable begins with a zstd skippable frame: its
  // magic number, the length 3 in little-endian order and the bytes abc, which must be passed over
  // to reach the export.
  RunTool("zstd -q -c " + plain + " > " + dir / "a.json" + " && gzip -c " + plain + " > " + dir / "b.zst" +
              " && (gzip -c " + plain + "; gzip -c /dev/null) > " + dir / "two-members" + " && (gzip -c " +
              plain + "; head -c 70000 /dev/zero) > " + dir / "zero-padded" + " && (gzip -c " + plain +
              "; head -c 9 /dev/zero; echo x) > " + dir / "garbage-after" +
              " && (printf 'P*M\\030\\003\\0\\0\\0abc'; zstd -q -c " + plain + ") > " + dir / "skippable",
          status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(ImportNcduJsonFile(plain).result, ImportResult::Ok);
  const int64_t size = Root.totsize(), occupancy = Root.totclsize();

  // Named against their kind on purpose: the name plays no part.
  for (const std::string name : {"a.json", "b.zst"}) {
    ClearModel();
    const ImportOutcome outcome = ImportNcduJsonFile(dir / name);
    ASSERT_EQ(outcome.result, ImportResult::Ok) << name << ": " << ImportFailureText(outcome);
    EXPECT_EQ(Root.name(), "/srv/data");
    EXPECT_EQ(Root.totsize(), size) << name;
    EXPECT_EQ(Root.totclsize(), occupancy) << name;

    // Cut short, or with one byte changed, a compressed file is damage.
    std::ifstream in(dir / name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ClearModel();
    // b.zst is gzip, which ends with 8 bytes of checksum and length. Six bytes less leave its
    // packed data whole and cut only that trailer, and still the file must be refused.
    EXPECT_EQ(ImportText(bytes.substr(0, bytes.size() - 6)).result, ImportResult::Damaged) << name;
    EXPECT_EQ(Root.child(), nullptr);
    std::string changed = bytes;
    changed[changed.size() / 2] ^= 0x55;
    EXPECT_NE(ImportText(changed).result, ImportResult::Ok) << name;
    EXPECT_EQ(Root.child(), nullptr);
  }
  // What zstd -d and gzip -d take is taken; what they refuse is damage.
  const struct {
    std::string name;
    bool ok;
  } forms[] = {{"two-members", true}, {"zero-padded", true}, {"skippable", true}, {"garbage-after", false}};
  for (const auto& form : forms) {
    ClearModel();
    const ImportOutcome outcome = ImportNcduJsonFile(dir / form.name);
    EXPECT_EQ(outcome.result, form.ok ? ImportResult::Ok : ImportResult::Damaged)
        << form.name << ": " << ImportFailureText(outcome);
    if (form.ok) {
      EXPECT_EQ(Root.totsize(), size) << form.name;
    }
  }
  if (HaveTool("pzstd")) {
    RunTool("pzstd -q -p 2 -c " + plain + " > " + dir / "pzstd", status);
    ASSERT_EQ(status, 0);
    ClearModel();
    const ImportOutcome outcome = ImportNcduJsonFile(dir / "pzstd");
    EXPECT_EQ(outcome.result, ImportResult::Ok) << ImportFailureText(outcome);
    EXPECT_EQ(Root.totsize(), size);
  }
}

TEST_F(NcduImportTest, ReportsFilesThatCannotBeRead) {
  ImportOutcome outcome = ImportNcduJsonFile("/no/such/export.json");
  EXPECT_EQ(outcome.result, ImportResult::FileError);
  EXPECT_EQ(outcome.errorCode, ENOENT);
  outcome = ImportNcduJsonFile("/tmp");
  EXPECT_EQ(outcome.result, ImportResult::FileError);
  EXPECT_EQ(outcome.errorCode, EISDIR);
  EXPECT_FALSE(ImportFailureText(outcome).empty());

  // An endless device is no export.
  outcome = ImportNcduJsonFile("/dev/zero");
  EXPECT_EQ(outcome.result, ImportResult::FileError);
  // The device is turned down by its kind, since reading it would never end. A FIFO is no regular
  // file either but is accepted, as WaitsForAFifosWriterUntilCancelled shows.
  EXPECT_EQ(outcome.errorCode, ENXIO);
  EXPECT_EQ(Root.child(), nullptr);
}

// Whether this process holds `path` open.
bool HeldOpen(const std::string& path) {
  // Each link here names the file behind one descriptor of the process, whichever thread opened
  // it, so path has to be absolute to match. The error_code keeps read_symlink from throwing when
  // a descriptor is closed between the listing and this read.
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(fd.path(), error) == path) return true;
  }
  return false;
}

TEST_F(NcduImportTest, WaitsForAFifosWriterUntilCancelled) {
  ScanTempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  enum class Writer { Writes, LeavesEmpty, NeverComes };
  // A writer that opens and closes without a byte gives an end of file and so an empty text, which
  // is damage. Where none comes, only the cancel can end the wait.
  const struct {
    Writer writer;
    ImportResult result;
  } cases[] = {{Writer::Writes, ImportResult::Ok},
               {Writer::LeavesEmpty, ImportResult::Damaged},
               {Writer::NeverComes, ImportResult::Cancelled}};
  for (const auto& c : cases) {
    CancelRequested = false;
    // Both threads use done while the import runs, so it is atomic. outcome is not and may be read
    // only after the join.
    std::atomic<bool> done{false};
    ImportOutcome outcome;
    std::thread import([&] {
      outcome = ImportNcduJsonFile(fifo);
      done = true;
    });
    // An open that blocks has no descriptor yet, so finding the FIFO held means that the import
    // opened it without a writer and goes on to wait for data. The deadline ends the loop if
    // neither condition comes true.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!HeldOpen(fifo) && !done && std::chrono::steady_clock::now() < deadline) usleep(1000);
    EXPECT_FALSE(done) << "the import waits for a writer";
    if (c.writer == Writer::NeverComes) {
      CancelRequested = true;
    } else {
      // With the import holding the reading end this open does not block, and the short text fits
      // into the pipe's buffer in one write.
      const int writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
      EXPECT_GE(writer, 0);
      const std::string text = "[1,0,{},[{\"name\":\"/late\"},{\"name\":\"f\",\"asize\":9}]]";
      if (c.writer == Writer::Writes) {
        EXPECT_EQ(write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
      }
      close(writer);
    }
    import.join();
    CancelRequested = false;
    EXPECT_EQ(outcome.result, c.result) << ImportFailureText(outcome);
    if (c.result == ImportResult::Ok) {
      EXPECT_EQ(Root.name(), "/late");
      EXPECT_EQ(Root.totsize(), 9);
    } else {
      EXPECT_EQ(Root.child(), nullptr);
    }
    ClearModel();
  }
}

TEST_F(NcduImportTest, CancelLeavesNoTree) {
  std::string text = "[1,2,{},[{\"name\":\"/many\"}";
  // About 549 KB in all, enough for the import to call back twice before the end.
  for (int i = 0; i < 20000; ++i) text += ",{\"name\":\"f" + std::to_string(i) + "\",\"asize\":1}";
  text += "]]";
  CancelRequested = false;
  const int fd = memfd_create("export", MFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  // The write left the offset at the end, where an import would find nothing to read.
  lseek(fd, 0, SEEK_SET);
  int pumps = 0;
  const ImportOutcome outcome = ImportNcduJson(fd, [&pumps] {
    if (++pumps == 2) CancelRequested = true;
  });
  close(fd);
  CancelRequested = false;
  EXPECT_EQ(outcome.result, ImportResult::Cancelled);
  // Exactly 2, so the import does not call back again once the flag is set.
  EXPECT_EQ(pumps, 2);
  EXPECT_EQ(Root.child(), nullptr);
}

// A folder with hard links, a symbolic link, an empty file, sparse and odd
// names, read by the real ncdu.
class NcduToolTest : public NcduModelTest {
 protected:
  // Makes eight names that are not directories and three that are, the figures counted in the
  // tests below. sub/linked, second and third are one file of 10000 bytes.
  void SetUp() override {
    NcduModelTest::SetUp();
    MakeDir(dir_ / "sub");
    MakeDir(dir_ / "sub/deeper");
    MakeDir(dir_ / "empty");
    MakeFile(dir_ / "sub/big", 1 << 20);
    WriteFile(dir_ / "sub/linked", std::string(10000, 'x'));
    ASSERT_EQ(link((dir_ / "sub/linked").c_str(), (dir_ / "second").c_str()), 0);
    ASSERT_EQ(link((dir_ / "sub/linked").c_str(), (dir_ / "sub/deeper/third").c_str()), 0);
    ASSERT_EQ(symlink("sub/big", (dir_ / "link").c_str()), 0);
    MakeFile(dir_ / "zero");
    WriteFile(dir_ /
                  "b\xff"
                  "d \"q\"\\",
              "12345");
    WriteFile(dir_ / "sub/deeper/data", std::string(5000, 'y'));
  }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // du's figure for the folder: bytes, hard links counted once.
  int64_t Du(const std::string& options) {
    int status = 0;
    const std::string out = RunTool("du -s " + options + " " + ShellQuoted(dir_.path()), status);
    EXPECT_EQ(status, 0);
    // du prints the number, a tab and the path, and atoll stops at the tab.
    return std::atoll(out.c_str());
  }

  int64_t DirectoriesOwnSize() {
    int64_t total = 0;
    struct stat st;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path()))
      if (lstat(e.path().c_str(), &st) == 0 && S_ISDIR(st.st_mode)) total += st.st_size;
    // The iterator leaves out the folder it starts from, so that folder's own size is added here.
    lstat(dir_.path().c_str(), &st);
    return total + st.st_size;
  }

  ScanTempDir dir_;
};

TEST_F(NcduToolTest, AnNcduExportGivesNcdusTotals) {
  if (!HaveTool("ncdu")) GTEST_SKIP() << "ncdu is not installed";
  for (const char* mode : {"", "-e"}) {
    ClearModel();
    // The suffix goes onto the folder's own path, so the export lies beside the folder and not in
    // it.
    const std::string file = dir_.path() + ".ncdu.json";
    int status = 0;
    RunTool(std::string("ncdu -0 ") + mode + " -o " + ShellQuoted(file) + " " + ShellQuoted(dir_.path()),
            status);
    ASSERT_EQ(status, 0);
    // The export does not list itself: it is written before ncdu closes it.
    const ImportOutcome outcome = ImportNcduJsonFile(file);
    std::filesystem::remove(file);
    ASSERT_EQ(outcome.result, ImportResult::Ok) << ImportFailureText(outcome);
    EXPECT_EQ(Root.name(), dir_.path());
    // ncdu's disk usage is du's; its apparent size is du's with the
    // directories' own sizes, which a read leaves out.
    EXPECT_EQ(Root.totclsize(), Du("-B1")) << mode;
    EXPECT_EQ(Root.totsize(), Du("-b") - DirectoriesOwnSize()) << mode;
    // Names are counted here: the three links are three files, though their bytes are in the
    // totals once.
    EXPECT_EQ(CountFiles(&Root), 8) << mode;
    EXPECT_EQ(CountDirs(&Root), 3) << mode;
    ASSERT_NE(FindChild(&Root,
                        "b\xff"
                        "d \"q\"\\"),
              nullptr)
        << mode;
    EXPECT_NE(FindChild(&Root, "second")->attr & kAttrHardLink, 0u);
    // Without -e ncdu writes no mtime, and the time must then stay unknown instead of becoming
    // 1970.
    EXPECT_EQ(FindChild(&Root, "second")->mtime().known(), std::string(mode) == "-e");
  }
}

TEST_F(NcduToolTest, AnNcduExportGivesTimesBefore1970) {
  if (!HaveTool("ncdu")) GTEST_SKIP() << "ncdu is not installed";
  const int64_t y1960 = UtcSeconds(1960, 1, 1);
  const timespec times[2] = {{y1960, 0}, {y1960, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir_ / "zero").c_str(), times, 0), 0);
  const std::string file = dir_.path() + ".ncdu.json";
  int status = 0;
  RunTool("ncdu -0 -e -o " + ShellQuoted(file) + " " + ShellQuoted(dir_.path()), status);
  ASSERT_EQ(status, 0);
  const ImportOutcome outcome = ImportNcduJsonFile(file);
  std::filesystem::remove(file);
  ASSERT_EQ(outcome.result, ImportResult::Ok) << ImportFailureText(outcome);
  EXPECT_EQ(FindChild(&Root, "zero")->mtime(), FileInstant::FromUnix(y1960, 0));
}

TEST_F(NcduToolTest, AGduExportGivesItsSizes) {
  if (!HaveTool("gdu")) GTEST_SKIP() << "gdu is not installed";
  const std::string file = dir_.path() + ".gdu.json";
  int status = 0;
  RunTool("gdu -n -p -o " + ShellQuoted(file) + " " + ShellQuoted(dir_.path()), status);
  ASSERT_EQ(status, 0);
  const ImportOutcome outcome = ImportNcduJsonFile(file);
  std::filesystem::remove(file);
  ASSERT_EQ(outcome.result, ImportResult::Ok) << ImportFailureText(outcome);
  EXPECT_EQ(Root.name(), dir_.path());
  EXPECT_EQ(CountFiles(&Root), 8);
  EXPECT_EQ(CountDirs(&Root), 3);
  // gdu gives directories no sizes, and only the later links an inode: the
  // first link it met is counted as a file of its own.
  EXPECT_EQ(AllocatedBytes(&Root), 0);
  // du counts the 10000 bytes of the three links once. Here the first link counts by itself and
  // the two later ones, which share an inode, once more, so the total is 10000 higher.
  EXPECT_EQ(Root.totsize(), Du("-b") - DirectoriesOwnSize() + 10000);
  EXPECT_TRUE(FindChild(&Root, "second")->mtime().known()) << "gdu writes every time";
}

}  // namespace
