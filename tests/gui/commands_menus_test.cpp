// The main menu, the popup menu and the toolbar as built: items, captions,
// order, hints and pictures; the about box; commands reaching their operations.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTextBrowser>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "fileops/launcher.h"
#include "fileops/qt/TDlgDelete.h"
#include "mainwindow/qt/TDlgAbout.h"
#include "mainwindow/qt/toolbar_icons.h"
#include "modal_answer.h"
#include "recording_launcher.h"
#include "ui/qt/help.h"

namespace {

// A menu's captions in display order; "-" a separator, ">" before a submenu's
// caption.
std::vector<std::string> Captions(const QMenu* menu) {
  // Submenus are marked but not entered, so each needs a call of its own.
  std::vector<std::string> out;
  for (const QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      out.push_back("-");
    } else {
      out.push_back((a->menu() != nullptr ? ">" : "") + a->text().toStdString());
    }
    // Checked for every entry, so each test that lists captions also proves that no item has a
    // shortcut key. The letters after & in the captions are menu access keys, which are part of
    // the text.
    EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString() << " has a shortcut key";
  }
  return out;
}

using Names = std::vector<std::string>;

TEST(CommandMenus, EveryItemInDisplayOrderWithItsCaption) {
  SetDefaultOptions();
  TForm1 f;
  std::vector<std::string> bar;
  for (const QAction* a : f.Commands().MainMenu1()->actions()) bar.push_back(a->text().toStdString());
  // The extra parentheses around Names keep the macro from taking the commas inside the braces as
  // separators between its arguments. The comparison covers the whole list, so adding, moving or
  // renaming an item means changing the expected list too.
  EXPECT_EQ(bar, (Names{"ﾌｧｲﾙ(&F)", "ｵﾌﾟｼｮﾝ(&O)", "ﾍﾙﾌﾟ(&H)"}));
  EXPECT_EQ(Captions(f.Commands().MenuFile()), (Names{"上のﾃﾞｨﾚｸﾄﾘ(&U)",
                                                      "選択(&S)",
                                                      "-",
                                                      "ﾌｫﾙﾀﾞを読む(&R)...",
                                                      "再読込(&L)",
                                                      "-",
                                                      "開く(&O)",
                                                      "ｸｲｯｸﾋﾞｭｰﾜ(&Q)",
                                                      "ｴｸｽﾌﾟﾛｰﾗ(&E)",
                                                      "ﾊﾟｽをｺﾋﾟｰ(&C)",
                                                      "端末を開く(&N)",
                                                      "-",
                                                      "削除(&D)",
                                                      "ｺﾞﾐ箱へ移動(&M)",
                                                      "-",
                                                      "大きいﾌｧｲﾙ(&B)...",
                                                      "ﾌｧｲﾙの種類(&K)...",
                                                      "検索(&F)...",
                                                      "-",
                                                      "ﾃｷｽﾄ保存(&T)...",
                                                      "ﾌｧｲﾙから読む(&I)...",
                                                      "ﾌｧｲﾙへ書出し(&W)...",
                                                      "比較(&P)...",
                                                      "比較終了(&J)",
                                                      "-",
                                                      "終了(&X)"}));
  EXPECT_EQ(
      Captions(f.Commands().MenuOption()),
      (Names{">表示順(&H)", ">ｸﾞﾗﾌ(&G)", ">ｻｲｽﾞｵﾌﾟｼｮﾝ(&S)", ">表示ｵﾌﾟｼｮﾝ(&D)", "ﾂｰﾙﾊﾞｰ表示切替(&T)",
             "ﾂﾘｰﾏｯﾌﾟ(&M)", "ﾂﾘｰﾏｯﾌﾟを増減で色分け(&C)", "-", "詳細ｵﾌﾟｼｮﾝ(&A)...", "除外ﾊﾟﾀｰﾝ(&E)..."}));
  EXPECT_EQ(Captions(f.Commands().MenuOptionSort()),
            (Names{"名称順(&N)", "種類順(&T)", "ｻｲｽﾞ順(&S)", "日付順(&D)", "増減順(&C)", "-",
                   "ﾃﾞｨﾚｸﾄﾘを先に表示(&R)"}));
  EXPECT_EQ(Captions(f.Commands().MenuOptionGraph()),
            (Names{"ｻｲｽﾞを棒ｸﾞﾗﾌ表示(&S)", "割合を棒ｸﾞﾗﾌ表示(&W)", "割合を円ｸﾞﾗﾌ表示(&E)"}));
  EXPECT_EQ(Captions(f.Commands().MenuOptionSize()), (Names{"ﾌｧｲﾙｻｲｽﾞ(&F)", "ｸﾗｽﾀｰ占有量(&C)"}));
  EXPECT_EQ(Captions(f.Commands().MenuOptionShow()), (Names{"ﾃﾞｨﾚｸﾄﾘのみ(&D)", "ﾃﾞｨﾚｸﾄﾘとﾌｧｲﾙ(&F)"}));
  EXPECT_EQ(Captions(f.Commands().MenuHelp()),
            (Names{"使用方法(&U)", "目次(&I)", "新機能(N)", "-", "ﾊﾞｰｼﾞｮﾝ情報(&A)"}));
  // Every popup item also appears in the file menu, but saving text, reading and writing files,
  // comparing and exit are left out.
  EXPECT_EQ(Captions(f.Commands().PomTree()),
            (Names{"上のﾃﾞｨﾚｸﾄﾘ(&U)", "選択(&S)", "再読込(&L)", "-", "開く(&O)", "ｸｲｯｸﾋﾞｭｰﾜ(&Q)",
                   "ｴｸｽﾌﾟﾛｰﾗ(&E)", "ﾊﾟｽをｺﾋﾟｰ(&C)", "端末を開く(&N)", "-", "削除(&D)", "ｺﾞﾐ箱へ移動(&M)", "-",
                   "大きいﾌｧｲﾙ(&B)...", "ﾌｧｲﾙの種類(&K)...", "検索(&F)..."}));
  // The popup is shared: the tree and the chart ask for it themselves.
  EXPECT_EQ(f.Tree().TreeView1()->contextMenuPolicy(), Qt::CustomContextMenu);
  // With this policy Qt turns a context menu event into a signal instead of handing it to the
  // widget's own handler, which lets one menu serve both places.
  EXPECT_EQ(f.Chart().pntChart()->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST(CommandToolbar, SixteenButtonsWithHintsGroupsAndTheirOwnPictures) {
  SetDefaultOptions();
  TForm1 f;
  // A row holds the button with the object name, tooltip and checkable state it must have; the
  // rows stand in toolbar order, which the position check relies on.
  struct Expected {
    QToolButton* button;
    const char* name;
    const char* hint;
    bool twoState;
  };
  const Expected buttons[] = {
      {f.Commands().Button(CommandId::GoUp), "spdGoUp", "上のﾃﾞｨﾚｸﾄﾘ", false},
      {f.Commands().Button(CommandId::Select), "spdSelect", "ﾃﾞｨﾚｸﾄﾘ選択", false},
      {f.Commands().Button(CommandId::Open), "spdOpen", "開く", false},
      {f.Commands().Button(CommandId::QuickView), "spdView", "ｸｲｯｸﾋﾞｭｰﾜ", false},
      {f.Commands().Button(CommandId::Explore), "spdExplore", "ｴｸｽﾌﾟﾛｰﾗ", false},
      {f.Commands().Button(CommandId::Delete), "spdDelete", "削除", false},
      {f.Commands().Button(CommandId::SaveText), "spdSave", "ﾃｷｽﾄ保存", false},
      {f.Commands().Button(CommandId::SortName), "spdSortName", "名称順表示", true},
      {f.Commands().Button(CommandId::SortExt), "spdSortExt", "種類順表示", true},
      {f.Commands().Button(CommandId::SortSize), "spdSortSize", "ｻｲｽﾞ順表示", true},
      {f.Commands().Button(CommandId::SortTime), "spdSortTime", "日付順表示", true},
      {f.Commands().Button(CommandId::SortDirFirst), "spdSortDir", "ﾃﾞｨﾚｸﾄﾘを先に表示", true},
      {f.Commands().Button(CommandId::GraphSize), "spdGraphSize", "ｻｲｽﾞを棒ｸﾞﾗﾌ", true},
      {f.Commands().Button(CommandId::GraphPer), "spdGraphPer", "割合を棒ｸﾞﾗﾌ", true},
      {f.Commands().Button(CommandId::GraphPie), "spdGraphPie", "割合を円ｸﾞﾗﾌ", true},
      {f.Commands().Button(CommandId::HelpTopics), "spdHelp", "ﾍﾙﾌﾟ", false},
  };
  // Starts below zero so that the first visible button passes even at x = 0.
  int left = -1;
  for (const Expected& e : buttons) {
    SCOPED_TRACE(e.name);
    ASSERT_NE(e.button, nullptr);
    EXPECT_EQ(e.button->parentWidget(), f.Commands().pnlToolbar());
    EXPECT_EQ(e.button->objectName().toStdString(), e.name);
    EXPECT_EQ(e.button->toolTip().toStdString(), e.hint);
    EXPECT_EQ(e.button->isCheckable(), e.twoState);
    EXPECT_EQ(e.button->geometry().size(), QSize(23, 23));
    EXPECT_EQ(e.button->y(), 4);
    // A hidden button gives up its place in the row, so its position says nothing about the order.
    if (!e.button->isHidden()) {
      EXPECT_GT(e.button->x(), left) << "left to right in toolbar order";
      left = e.button->x();
    }
    EXPECT_FALSE(e.button->icon().isNull());
  }
  // 30 is the top margin of 4, the button height of 23 and 3 pixels below.
  EXPECT_EQ(f.Commands().pnlToolbar()->height(), 30);
  // Groups 1 and 2 are exclusive; group 3 is the toggling button alone. A
  // button is its command's action, so the group is the actions'.
  const auto group = [&f](CommandId id) { return f.Commands().Button(id)->defaultAction()->actionGroup(); };
  EXPECT_EQ(group(CommandId::SortName), group(CommandId::SortTime));
  EXPECT_EQ(group(CommandId::GraphSize), group(CommandId::GraphPie));
  // Two actions without a group would also compare equal above, as both give null, so the groups
  // must be shown to exist.
  ASSERT_NE(group(CommandId::SortName), nullptr);
  ASSERT_NE(group(CommandId::GraphSize), nullptr);
  EXPECT_TRUE(group(CommandId::SortName)->isExclusive());
  EXPECT_TRUE(group(CommandId::GraphSize)->isExclusive());
  EXPECT_NE(group(CommandId::SortName), group(CommandId::GraphSize));
  // Directories first is an on/off choice that combines with any sort order. In the sort group,
  // switching it on would switch the chosen order off.
  EXPECT_EQ(group(CommandId::SortDirFirst), nullptr);
}

TEST(CommandToolbar, EveryPictureIsDrawnAndDiffersFromTheOthers) {
  QSet<QByteArray> seen;
  for (int i = 0; i < kToolbarPictureCount; ++i) {
    // The index is cast straight to the enum, so the pictures must be numbered from 0 without
    // gaps.
    const QImage image = ToolbarPictureOf(ToolbarPicture(i)).toImage();
    // Stops the test on a wrong size, because the loops below read a fixed 16 by 16 area.
    ASSERT_EQ(image.size(), QSize(16, 16)) << i;
    int painted = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) painted += qAlpha(image.pixel(x, y)) != 0;
    }
    // More than 16 of the 256 pixels must be at least partly opaque, which is more than a single
    // full row.
    EXPECT_GT(painted, 16) << "picture " << i << " is nearly empty";
    // The bytes are copied out of the image, so they stay valid in the set after the image is
    // gone. Comparison is byte for byte: one differing pixel is enough to make two pictures
    // distinct.
    const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    EXPECT_FALSE(seen.contains(bytes)) << "picture " << i << " repeats another";
    seen.insert(bytes);
  }
}

TEST(CommandAbout, TheAboutBoxNamesTheVersionAndClosesWithOk) {
  SetDefaultOptions();
  TForm1 f;
  f.show();
  QPointer<TDlgAbout> shown;
  // Kept apart from the pointer, which is null both when the box never appeared and when it has
  // been freed.
  bool appeared = false;
  int result = -1;
  // The answer must be set up before the command is triggered, because the box is modal and
  // trigger does not return until the box has been closed.
  AnswerModal<TDlgAbout>([&](TDlgAbout* d) {
    shown = d;
    appeared = true;
    EXPECT_EQ(d->windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    EXPECT_EQ(d->size(), QSize(383, 51));
    EXPECT_EQ(d->lblMsg->text(), QStringLiteral("Moltaru 1.3"));
    EXPECT_EQ(d->lblMsg->pos(), QPoint(24, 16));
    EXPECT_EQ(d->OKBtn->geometry(), QRect(304, 12, 75, 25));
    EXPECT_TRUE(d->OKBtn->isDefault());
    EXPECT_EQ(d->parent(), &f);
    // Connected before the click on OK, which finishes the dialog at once; a later connection
    // would miss the result.
    QObject::connect(d, &QDialog::finished, [&](int r) { result = r; });
    d->OKBtn->click();
  });
  f.Commands().Action(CommandId::About)->trigger();
  ASSERT_TRUE(appeared) << "the about box did not show";
  // 1 is QDialog::Accepted; the variable keeps -1 if the dialog never finishes.
  EXPECT_EQ(result, 1);
  // A deferred deletion waits for an event loop to handle it. Sending the posted deletions now
  // lets the next check see whether the box has been freed.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(shown.isNull()) << "the about box is freed when it closes";
}

TEST_F(CommandsTest, MenuPopupAndButtonOfACommandReachTheSameOperation) {
  RecordingLauncher shell;
  form->ShellCommands().SetLauncher(&shell);
  // An empty directory suits every step below, since it can be opened, deleted and selected.
  s_flinfo* folder = TopEntry("empty");
  form->Tree().SelectTreeNode(folder);
  form->Commands().Action(CommandId::Open)->trigger();
  // Menu and popup hold the same action, so triggering it twice stands for one use of each; the
  // button gives the third call.
  form->Commands().Action(CommandId::Open)->trigger();
  form->Commands().Button(CommandId::Open)->click();
  // Stops here on any other count, since the three calls are indexed next.
  ASSERT_EQ(shell.calls.size(), 3u);
  EXPECT_EQ(shell.calls[0], shell.calls[1]);
  EXPECT_EQ(shell.calls[0], shell.calls[2]);
  EXPECT_NE(shell.calls[0].target.find(form->Tree().NodePath(folder)), std::string::npos) << shell.calls[0];

  // Delete asks about the selected entry; Cancel keeps it.
  QString asked;
  // The question's text is copied before Cancel, since the dialog may be gone by the time trigger
  // returns.
  AnswerModal<TDlgDelete>([&](TDlgDelete* d) {
    asked = d->lblName->text();
    d->CancelBtn->click();
  });
  form->Commands().Action(CommandId::Delete)->trigger();
  EXPECT_TRUE(asked.contains(QString::fromStdString(form->Tree().NodePath(folder)))) << asked.toStdString();
  // Looks the entry up again by name in the model; had it been deleted, TopEntry would report a
  // failure.
  EXPECT_EQ(form->Tree().TreeRowOf(folder), form->Tree().TreeRowOf(TopEntry("empty")));

  // Relies on the folder still being the selected line after the cancelled deletion.
  form->Commands().Button(CommandId::Select)->click();
  EXPECT_EQ(form->State().CurrentNode(), folder);
  form->Commands().Action(CommandId::GoUp)->trigger();
  EXPECT_EQ(form->State().CurrentNode(), &Root);
  // The recorder is local while the form belongs to the fixture, so the form must let go of it
  // before it is destroyed.
  form->ShellCommands().SetLauncher(nullptr);
}

TEST_F(CommandsTest, HelpCommandsOpenTheirTopics) {
  SetHelpFile(QDir(QCoreApplication::applicationDirPath()).filePath("../Moltaru.hlp"));
  // An empty path means the help file was not found beside the build's program folder, and the
  // test is skipped instead of failing.
  if (HelpFilePath().isEmpty()) GTEST_SKIP() << "the build folder holds no Moltaru.hlp";
  // Pairs each way of asking for help with the topic it must open. The contents topic appears
  // twice, once by menu and once by button.
  const std::pair<std::function<void()>, const char*> commands[] = {
      {[&] { form->Commands().Action(CommandId::HelpHow)->trigger(); }, "main"},
      {[&] { form->Commands().Action(CommandId::HelpTopics)->trigger(); }, "index"},
      {[&] { form->Commands().Action(CommandId::HelpNew)->trigger(); }, "version"},
      {[&] { form->Commands().Button(CommandId::HelpTopics)->click(); }, "index"},
  };
  for (const auto& [command, topic] : commands) {
    // Closing the window first makes sure that the one found afterwards was opened by this command
    // and not left over from the previous round.
    CloseHelp();
    command();
    ASSERT_NE(HelpWindow(), nullptr) << topic;
    // The topic is the part after # in the address of the page on show.
    EXPECT_EQ(HelpWindow()->source().fragment().toStdString(), topic);
  }
  CloseHelp();
}

TEST_F(CommandsTest, ExitClosesTheMainWindow) {
  // Without this, a window that never appeared would pass the last check.
  ASSERT_TRUE(form->isVisible());
  form->Commands().Action(CommandId::Exit)->trigger();
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
