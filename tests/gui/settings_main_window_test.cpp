/*
 * Runs the main window TForm1 against the settings file at path_: a test may write that file
 * first, then builds the window, which loads it, and destroys the window, which saves it again.
 * The checks look at the live window and its parts, at the global Options and at the text of the
 * file. Because saving happens on destruction, the saved text is read back only after
 * form_.reset().
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QCheckBox>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "../core/settings_fixture.h"
#include "main_window_parts.h"
#include "mainwindow/layout.h"
#include "mainwindow/qt/scale_ruler.h"
#include "mainwindow/qt/size_list_view.h"
#include "mainwindow/qt/splitter_button.h"
#include "mainwindow/qt/status_panels.h"
#include "modal_answer.h"
#include "platform/settings_location.h"
#include "settings/options.h"
#include "settings/qt/TFormOption.h"

namespace {

namespace fs = std::filesystem;

// The keys of a settings file, in file order, headers left out.
std::vector<std::string> Keys(const std::string& text) {
  std::vector<std::string> keys;
  std::istringstream in(text);
  // Cuts each line at its first '=', so "Sort=2" gives "Sort"; a line without one is kept whole,
  // because find then returns npos.
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line.front() != '[') keys.push_back(line.substr(0, line.find('=')));
  return keys;
}

class MainWindowSettingsTest : public SettingsFolderTest {
 protected:
  void SetUp() override {
    SettingsFolderTest::SetUp();
    // The override has to be in place before a TForm1 is built, since the window loads its
    // settings while it is constructed.
    OverrideSettingsFilePath(path_);
  }
  void TearDown() override {
    // Destroying the window writes to path_, so a window that a test left open must go before the
    // base fixture is torn down.
    form_.reset();
    SettingsFolderTest::TearDown();
  }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before a window reads it. Earlier contents are replaced.
  void WriteSettings(const std::string& text) { std::ofstream(path_) << text; }

  std::unique_ptr<TForm1> form_;
};

TEST_F(MainWindowSettingsTest, NoFileOpensAtTheDefaultsAndTheExitWritesAll31Keys) {
  // A stale value from before the window exists: the later comparison with DefaultOptions() shows
  // that a load without a file resets Options instead of leaving them as they were.
  Options.Sort = SortOrder{9};
  form_ = std::make_unique<TForm1>();
  EXPECT_EQ(form_->geometry(), QRect(5, 5, 580, 350));
  EXPECT_FALSE(form_->isMaximized());
  EXPECT_EQ(form_->SizeList().BtnCenter()->x(), 180);
  EXPECT_EQ(form_->Drives().SelectedDrive(), "/");
  EXPECT_EQ(Options, DefaultOptions());

  form_.reset();
  const std::string text = ReadWholeFile(path_);
  const std::vector<std::string> expected = {
      "Form1Top",
      "Form1Left",
      "Form1Width",
      "Form1Height",
      "DRIVE",
      "CENTER",
      "VERSION",
      "MAXIMIZED",
      "Sort",
      "Size",
      "Show",
      "DirFirst",
      "FileAbove",
      "FileAboveSize",
      "Graph",
      "FontSize",
      "FixedScale",
      "FixedScaleSize",
      "FixedScaleRed",
      "GraphPerRed",
      "GraphPerRedPer",
      "GraphSizeRed",
      "GraphSizeRedSize",
      "OmitStart",
      "ToolBar",
      "FileTime",
      "Cluster",
      "ClusterSize",
      "DIR",
      "FORMAT",
      "CSV",
  };
  // Comparing whole vectors also catches a key that is missing, repeated or out of order.
  EXPECT_EQ(Keys(text), expected);
  for (const char* line : {"Form1Top=5\n", "Form1Width=580\n", "DRIVE=/\n", "CENTER=180\n", "VERSION=1.3\n",
                           "MAXIMIZED=0\n", "Sort=2\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(MainWindowSettingsTest, StoredValuesAreAppliedAndWrittenBackAsRead) {
  // Each value tests one reading rule: 0x10 and $10 are both hexadecimal 16, the blank before 600
  // is skipped, and 12px is no number, so the height falls back to 350. A drive that does not
  // exist falls back to "/", MAXIMIZED=2 counts as true and is saved as 1, and the stored VERSION
  // is replaced by 1.3. Sort=9 passes through unchanged.
  WriteSettings(
      "[GENERAL]\nForm1Top=0x10\nForm1Left=$10\nForm1Width= 600\nForm1Height=12px\n"
      "DRIVE=/no/such/drive\nCENTER=220\nMAXIMIZED=2\nVERSION=0.1\n"
      "[OPTION]\nSort=9\nFontSize=14\n");
  form_ = std::make_unique<TForm1>();
  EXPECT_EQ(form_->pos(), QPoint(16, 16));
  EXPECT_EQ(form_->Layout().MainWindowPlacement(), (WindowPlacement{16, 16, 600, 350}));
  EXPECT_TRUE(form_->isMaximized());
  EXPECT_EQ(form_->SizeList().BtnCenter()->x(), 220);
  EXPECT_EQ(form_->Drives().SelectedDrive(), "/");
  EXPECT_EQ(Options.Sort, SortOrder{9});
  for (QWidget* w :
       std::initializer_list<QWidget*>{form_->Tree().TreeView1(), form_->SizeList().GrdVal(),
                                       form_->Status().StatusBar1(), form_->SizeList().pntScale()})
    EXPECT_EQ(w->font().pointSize(), 14) << w->metaObject()->className();
  EXPECT_EQ(form_->SizeList().GrdVal()->font().family(), form_->Tree().TreeView1()->font().family());

  form_.reset();
  const std::string text = ReadWholeFile(path_);
  for (const char* line : {"Form1Top=16\n", "Form1Left=16\n", "Form1Width=600\n", "Form1Height=350\n",
                           "MAXIMIZED=1\n", "VERSION=1.3\n", "Sort=9\n", "FontSize=14\n", "DRIVE=/\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(MainWindowSettingsTest, AFontSizeOfZeroKeepsTheWindowsFontAndIsWrittenBack) {
  WriteSettings("[OPTION]\nFontSize=0\n");
  form_ = std::make_unique<TForm1>();
  EXPECT_EQ(form_->Tree().TreeView1()->font(), form_->font());
  EXPECT_EQ(form_->SizeList().GrdVal()->font(), form_->font());
  form_.reset();
  EXPECT_NE(ReadWholeFile(path_).find("FontSize=0\n"), std::string::npos);
}

TEST_F(MainWindowSettingsTest, ValuesThatMakeTheWindowUnusableAreLimitedWhereUsedAndKeptInTheFile) {
  struct Case {
    const char* file;
    int points;  // the lists' font
    int center;  // the splitter's place before the limits
    const char* kept;
  };
  // Font sizes are held between 6 and 72 points for display, while the number saved is the one
  // that was read: 200 shows as 72 and is still written as 200.
  for (const Case& c : {Case{"[OPTION]\nFontSize=200\n", 72, 180, "FontSize=200\n"},
                        Case{"[OPTION]\nFontSize=2147483647\n", 72, 180, "FontSize=2147483647\n"},
                        Case{"[OPTION]\nFontSize=1\n", 6, 180, "FontSize=1\n"},
                        Case{"[GENERAL]\nCENTER=-100\n", 10, kSplitterMinLeft, "CENTER=-100\n"},
                        Case{"[GENERAL]\nCENTER=100000\n", 10, 100000, "CENTER=100000\n"}}) {
    SCOPED_TRACE(c.file);
    WriteSettings(c.file);
    form_ = std::make_unique<TForm1>();
    EXPECT_EQ(form_->Tree().TreeView1()->font().pointSize(), c.points);
    SplitterButton* splitter = form_->SizeList().BtnCenter();
    const SizeListView* list = form_->SizeList().GrdVal();
    // Room the list must keep to the right of the splitter, measured from the default window width
    // of 580. A CENTER of 100000 ends up exactly at this limit, and -100 at kSplitterMinLeft.
    const int rightLimit =
        580 - (list->columnWidth(0) + list->columnWidth(1) + kListSpareWidth + splitter->width());
    EXPECT_EQ(splitter->x(), std::min(c.center, rightLimit));
    EXPECT_GE(splitter->x(), kSplitterMinLeft);
    form_.reset();
    EXPECT_NE(ReadWholeFile(path_).find(c.kept), std::string::npos);
  }
}

TEST_F(MainWindowSettingsTest, AWindowMovedWithoutAResizeIsSavedWhereItWent) {
  form_ = std::make_unique<TForm1>();
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get(), 60000));
  // Taken from the shown window, because the move must leave the size in the saved placement as it
  // is.
  const QSize size = form_->size();
  form_->move(123, 77);
  // The window system may apply a move later, so the position is waited for before the placement
  // is checked. WindowPlacement lists top before left, hence 77 before 123.
  EXPECT_TRUE(QTest::qWaitFor([this] { return form_->pos() == QPoint(123, 77); }, 30000));
  EXPECT_EQ(form_->Layout().MainWindowPlacement(), (WindowPlacement{77, 123, size.width(), size.height()}));
  form_.reset();
  const std::string text = ReadWholeFile(path_);
  EXPECT_NE(text.find("Form1Top=77\n"), std::string::npos);
  EXPECT_NE(text.find("Form1Left=123\n"), std::string::npos);
}

TEST_F(MainWindowSettingsTest, APlacementOffTheScreenIsPulledBackOntoIt) {
  const QSize screen = QGuiApplication::primaryScreen()->size();
  // On a screen 600 high this asks for top 1600 and height 800. The height is cut to 600, which
  // leaves 0 as the only top that fits; left -40 becomes 0, and the width of 300 already fits.
  WriteSettings("[GENERAL]\nForm1Top=" + std::to_string(screen.height() + 1000) + "\nForm1Height=" +
                std::to_string(screen.height() + 200) + "\nForm1Left=-40\nForm1Width=300\n");
  form_ = std::make_unique<TForm1>();
  EXPECT_EQ(form_->y(), 0);
  EXPECT_EQ(form_->height(), screen.height());
  EXPECT_EQ(form_->x(), 0);
  EXPECT_EQ(form_->width(), 300);
}

TEST_F(MainWindowSettingsTest, AFailedSaveShowsTheErrorAndKeepsThePreviousFile) {
  if (!MountTmpfs(dir_, "size=1m"))
    GTEST_SKIP() << "cannot mount a tmpfs here (not root?), so no read-only folder can be made";
  const std::string previous = "[GENERAL]\nForm1Top=40\n";
  // Written after the mount, which would otherwise hide the file beneath it.
  WriteSettings(previous);
  form_ = std::make_unique<TForm1>();
  // The folder turns read-only only once the window has loaded its settings, so it is the save
  // that fails and not the load.
  ASSERT_EQ(mount("tmpfs", dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);

  QString title, text;
  // Must be set up before form_.reset(): the message box is modal and opens during the
  // destruction, which does not return until the box is answered.
  AnswerModal<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  form_.reset();
  EXPECT_EQ(title, "Moltaru");
  EXPECT_EQ(text.toStdString(), "Unable to write to " + path_);
  EXPECT_EQ(ReadWholeFile(path_), previous);
}

TEST_F(MainWindowSettingsTest, TheOptionsDialogStoresItsChangesThroughTheMainWindow) {
  form_ = std::make_unique<TForm1>();
  // The click below toggles the box, so it switches the option on only if it starts out off.
  ASSERT_FALSE(Options.FileAbove);
  // A QPointer turns null when its object is destroyed, which lets the last check be made without
  // touching a deleted dialog.
  QPointer<TFormOption> seen;
  AnswerModal<TFormOption>([&](TFormOption* dialog) {
    seen = dialog;
    EXPECT_EQ(dialog->parentWidget(), form_.get());
    dialog->chkFileAbove->click();
    dialog->OKBtn->click();
  });
  form_->OptionDialog().ShowOptionDialog();
  EXPECT_TRUE(Options.FileAbove);
  EXPECT_TRUE(seen.isNull()) << "the dialog outlived its closing";
}

}  // namespace
