// Help: one reusable help window at the topic's anchor, F1 by help context.
#include <gtest/gtest.h>

#include <QTextBrowser>
#include <QTextDocument>

#include "ui/qt/help.h"
#include "window_fixture.h"

namespace {

// Drives the help window through its global functions: a topic name opens or reuses the window at
// that anchor, and F1 reaches the same window through a widget's help context. The fixture sets
// the help file before each test and closes the window afterwards, since both outlive a single
// test. Without the file in the build folder the tests are skipped.
class HelpTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The build copies the help file to the top of the build folder.
    SetHelpFile(QDir(QCoreApplication::applicationDirPath()).filePath("../Moltaru.hlp"));
    if (HelpFilePath().isEmpty()) GTEST_SKIP() << "the build folder holds no Moltaru.hlp";
  }
  void TearDown() override {
    CloseHelp();
    MainWindowTest::TearDown();
  }
};

TEST_F(HelpTest, EveryTopicOpensTheSameWindowAtItsAnchor) {
  QTextBrowser* first = nullptr;
  for (const char* topic : {"main", "index", "version", "optionadv", "savetext"}) {
    SCOPED_TRACE(topic);
    ShowHelpTopic(QString::fromLatin1(topic));
    QTextBrowser* window = HelpWindow();
    ASSERT_NE(window, nullptr);
    // The first topic records the window; each later one must return the same pointer.
    if (first == nullptr) first = window;
    EXPECT_EQ(window, first) << "one reusable window";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->source().fragment(), QString::fromLatin1(topic));
    // The fragment tells only where the window was sent; this proves that the loaded text holds an
    // anchor of that name.
    EXPECT_TRUE(window->document()->toHtml().contains(QStringLiteral("name=\"%1\"").arg(topic)));
  }
  CloseHelp();
  EXPECT_EQ(HelpWindow(), nullptr);
}

TEST_F(HelpTest, F1OpensTheTopicOfTheActiveWindowsContext) {
  Create();
  ShowAndActivate();
  QTest::keyClick(form->Drives().DriveComboBox1(), Qt::Key_F1);
  ASSERT_NE(HelpWindow(), nullptr);
  EXPECT_EQ(HelpWindow()->source().fragment(), QStringLiteral("main"));

  // A widget without a parent is a window of its own, so its context must win over the main
  // window's.
  QWidget dialog;
  SetHelpContext(&dialog, kHelpContextSaveText);
  dialog.show();
  QTest::keyClick(&dialog, Qt::Key_F1);
  EXPECT_EQ(HelpWindow()->source().fragment(), QStringLiteral("savetext"));
  EXPECT_EQ(HelpTopicOfContext(kHelpContextOptionAdv), QStringLiteral("optionadv"));
  // A context number without a topic gives an empty string.
  EXPECT_TRUE(HelpTopicOfContext(99).isEmpty());
}

TEST_F(HelpTest, AMissingHelpFileStillOpensTheWindowWhichSaysSo) {
  SetHelpFile(QStringLiteral("no-such-help-file.hlp"));
  EXPECT_TRUE(HelpFilePath().isEmpty());
  ShowHelpTopic(QStringLiteral("main"));
  ASSERT_NE(HelpWindow(), nullptr);
  EXPECT_TRUE(HelpWindow()->toPlainText().contains(QStringLiteral("no-such-help-file.hlp")));
}

}  // namespace
