// The main window's title names the directory it shows, through every change
// of the tree: a read, walking in and out, a re-read, an import, the end.
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "document/document.h"
#include "window_fixture.h"

namespace {

s_flinfo* ChildNamed(const s_flinfo* dir, std::string_view name) {
  for (s_flinfo* c = dir->child(); c != nullptr; c = c->next)
    if (c->name() == name) return c;
  return nullptr;
}

class WindowTitleTest : public MainWindowTest {
 protected:
  std::string Title() const { return form->windowTitle().toStdString(); }
  TmpfsDrive drive_;
};

TEST_F(WindowTitleTest, NamesTheShownDirectoryAndFollowsTheTree) {
  REQUIRE_TMPFS(drive_);
  drive_.File("work/deep/c.txt", 300);
  drive_.File("work/line\nbreak/d.txt", 10);
  Create();
  EXPECT_EQ(Title(), "Moltaru") << "nothing is shown yet";

  const std::string work = drive_.MountPoint() + "/work";
  form->Reading().ReadFolder(work);
  EXPECT_EQ(Title(), work + " - Moltaru");

  s_flinfo* deep = ChildNamed(&Root, "deep");
  ASSERT_NE(deep, nullptr);
  form->Tree().ShowDirectory(deep);
  EXPECT_EQ(Title(), work + "/deep - Moltaru");
  form->Tree().ShowDirectory(ChildNamed(&Root, "line\nbreak"));
  EXPECT_EQ(Title(), work + "/line\u240Abreak - Moltaru") << "a name stays on the title's one line";

  // A re-read that finds the shown directory gone shows its parent.
  form->Tree().ShowDirectory(deep);
  std::filesystem::remove_all(work + "/deep");
  form->Reading().ReadDirectoryAgain(deep);
  EXPECT_EQ(Title(), work + " - Moltaru");

  // An import is named by the path its tree shows, not by the file it came from.
  QTemporaryDir folder;
  const std::string file = folder.path().toStdString() + "/export.json";
  std::ofstream(file) << R"([1,2,{},[{"name":"/srv/elsewhere"},[{"name":"sub"},{"name":"f","asize":10}]]])";
  form->Reading().ImportFile(file);
  ASSERT_TRUE(form->Doc().Imported());
  EXPECT_EQ(Title(), "/srv/elsewhere - Moltaru");
  form->Tree().ShowDirectory(ChildNamed(&Root, "sub"));
  EXPECT_EQ(Title(), "/srv/elsewhere/sub - Moltaru");

  // The tree given up: the program's name alone.
  ASSERT_TRUE(form->Doc().Clear());
  EXPECT_EQ(Title(), "Moltaru");
}

}  // namespace
