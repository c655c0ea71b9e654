/*
 * These tests cover the lookups that describe an entry before a file operation: its parent path,
 * its root and names as raw bytes, its kind, and the major number of a system release. The
 * location tests build a small model by hand and clear it afterwards, since Root is shared.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "fileops/directory_part.h"
#include "fileops/entry_location.h"
#include "fileops/shell_lookups.h"
#include "model/node.h"
#include "scan/read_root.h"

namespace {

// The path is cut at its last slash, except that a slash at the very front is kept. Without any
// slash the result is empty.
TEST(DirectoryPart, Table) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"/home/WORK/a.txt", "/home/WORK"},
      {"/home/a.txt", "/home"},
      {"/home/WORK", "/home"},
      {"/home", "/"},
      {"/a.txt", "/"},
      {"/", "/"},
      {"/media/USB/x:y/z", "/media/USB/x:y"},  // ":" is an ordinary character
      {"c:", ""},
      {"", ""},
  };
  for (const Case& k : cases) EXPECT_EQ(DirectoryPart(k.path), k.expected) << "path " << k.path;
}

TEST(EntryLocation, NamesFromTheRootDownAsTheirBytes) {
  ClearModel();
  InitNode(&Root);
  SetRootName("/media/USB");
  Root.attr = kAttrDirectory;
  s_flinfo* d = NewNode(ModelArena(), "WORK", true);
  d->attr = kAttrDirectory;
  AppendChild(&Root, d);
  s_flinfo* f = NewNode(ModelArena(), "caf\xe9.txt", false);  // not UTF-8
  AppendChild(d, f);
  s_flinfo* link = NewNode(ModelArena(), "l", false);
  // The kind follows from attr: f has neither flag set and counts as a file.
  link->attr = kAttrSymlink;
  AppendChild(d, link);

  const EntryLocation where = LocationOf(f);
  EXPECT_EQ(where.root, "/media/USB");
  EXPECT_EQ(where.names, (std::vector<std::string>{"WORK", "caf\xe9.txt"}));
  EXPECT_EQ(KindOf(d), EntryKind::Directory);
  EXPECT_EQ(KindOf(f), EntryKind::File);
  EXPECT_EQ(KindOf(link), EntryKind::Symlink);
  ClearModel();
}

TEST(EntryLocation, CarriesTheRootAsTheReadOfThatRootRecordedIt) {
  // mkdtemp writes the final name into this array, so it must be writable.
  char pattern[] = "/tmp/moltaru-location-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ClearModel();
  InitNode(&Root);
  SetRootName(folder);
  Root.attr = kAttrDirectory;
  s_flinfo* f = NewNode(ModelArena(), "a.txt", false);
  AppendChild(&Root, f);

  // The record is used only if it belongs to the model's root; for another path the identity stays
  // unknown.
  RememberReadRoot("/");
  EXPECT_FALSE(LocationOf(f).rootAtRead.known) << "the last read started elsewhere";
  RememberReadRoot(folder);
  EXPECT_EQ(LocationOf(f).rootAtRead, IdentifyDirectory(folder));
  EXPECT_TRUE(LocationOf(f).rootAtRead.known);
  ClearModel();
  rmdir(folder.c_str());
}

// Takes the whole number before the first dot, so "10.2" gives 10; text without one gives 0.
TEST(OsVersion, MajorOfAKernelRelease) {
  EXPECT_EQ(MajorVersionOf("6.1.0-18-amd64"), 6);
  EXPECT_EQ(MajorVersionOf("10.2"), 10);
  EXPECT_EQ(MajorVersionOf("weird"), 0);
  EXPECT_EQ(MajorVersionOf(""), 0);
}

}  // namespace
