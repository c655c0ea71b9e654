/*
 * Drives the options dialog TFormOption with Qt input events, over a model of one directory that
 * holds a single 1000-byte file. Open hands the dialog three callbacks in place of a main window:
 * whether a drive has been read, what to do after a change, and a counter of starts. PressOk makes
 * the dialog store its controls in the global Options; the tests then compare Options, the
 * observer's count, starts_ and the Root's occupied size. A dialog must be gone before the next
 * Open, which overwrites the pointer to it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

#include "document/document.h"
#include "model/node.h"
#include "scan/drive_info.h"
#include "settings/options.h"
#include "settings/qt/TFormOption.h"
#include "ui/qt/help.h"

namespace {

// Types text into an edit as the keyboard would, one key press per character.
void Type(QLineEdit* edit, const QString& text) {
  for (QChar c : text) {
    // The key code is 0 and only the text is set, so characters without a key of their own, such
    // as full-width digits, can be sent the same way.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
}

// What an input method sends for text composed in it (full-width digits).
void Compose(QLineEdit* edit, const QString& text) {
  // A commit string reaches the edit without any key press, so a filter on key presses alone would
  // not see it.
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(edit, &event);
}

void Paste(QLineEdit* edit, const QString& text) {
  // The whole text arrives in one step, unlike in Type, so it is accepted or refused as a unit: "4
  // 5" adds nothing, not even its digits.
  QApplication::clipboard()->setText(text);
  edit->paste();
}

class OptionDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document_.AddObserver(&heard_);
    // The options are global, so they are saved before the defaults overwrite them and put back in
    // TearDown.
    saved_ = Options;
    SetDefaultOptions();
    DriveInfo.ClusterBytes = 4096;
    ResetModel();
    Root.attr = kAttrDirectory;
    file_ = NewNode(ModelArena(), "a.bin", false);
    file_->size = 1000;
    AppendChild(&Root, file_);
  }
  void TearDown() override {
    // The pointer is null if the dialog has already deleted itself, and deleting null does
    // nothing.
    delete dialog_;
    ClearModel();
    Options = saved_;
  }

  // A dialog as ShowOptionDialog makes it, over a main window whose current
  // directory is `current` (nullptr: no drive read yet).
  void Open(s_flinfo* current) {
    current_ = current;
    // The first callback reads current_ each time it is asked. The second goes through the
    // document, which recomputes the occupied sizes and tells heard_, so one call shows up both in
    // Root.totclsize() and in the count.
    dialog_ = new TFormOption(nullptr, {
                                           [this] { return current_ != nullptr; },
                                           [this] { document_.ChangeOptions(OptionChange::Occupancy); },
                                           [this] { ++starts_; },
                                       });
    dialog_->show();
  }
  // Clicks OK; answers OptionsChanged as OK left it.
  int PressOk() {
    QTest::mouseClick(dialog_->OKBtn, Qt::LeftButton);
    // The answer is -1 if the dialog is already destroyed, which no test can mistake for the 0 or
    // 1 it expects from OptionsChanged.
    return dialog_.isNull() ? -1 : dialog_->OptionsChanged;
  }

  TOptions saved_;
  s_flinfo* file_ = nullptr;
  s_flinfo* current_ = nullptr;
  QPointer<TFormOption> dialog_;
  // The views hear of a change through the document.
  struct OptionsHeard : DocumentObserver {
    int count = 0;
    void OptionsChanged() override { ++count; }
  };
  Document document_;
  OptionsHeard heard_;
  int starts_ = 0;
};

TEST_F(OptionDialogTest, NumberEditsTakeAsciiDigitsOnly) {
  struct Case {
    const char* what;
    std::function<void(QLineEdit*)> act;
    const char* expected;
  };
  const Case cases[] = {
      {"a digit typed", [](QLineEdit* e) { Type(e, "3"); }, "123"},
      {"a letter typed", [](QLineEdit* e) { Type(e, "a"); }, "12"},
      {"a pasted text with a blank", [](QLineEdit* e) { Paste(e, "4 5"); }, "12"},
      {"pasted digits", [](QLineEdit* e) { Paste(e, "45"); }, "1245"},
      {"a full-width digit typed", [](QLineEdit* e) { Type(e, QStringLiteral("１")); }, "12"},
      {"a full-width digit composed", [](QLineEdit* e) { Compose(e, QStringLiteral("３")); }, "12"},
      {"a minus sign", [](QLineEdit* e) { Type(e, "-"); }, "12"},
  };
  // All four edits start at "12", so one expected text serves each of them: an accepted 3 gives
  // 123, and a refused input leaves 12.
  Options.FileAboveSize = Options.FixedScaleSize = Options.GraphPerRedPer = Options.GraphSizeRedSize = 12;
  for (const Case& c : cases) {
    Open(&Root);
    for (QLineEdit* edit : {dialog_->edtFileAboveSize, dialog_->edtFixedScaleSize, dialog_->edtGraphPerRedPer,
                            dialog_->edtGraphSizeRedSize}) {
      // Moves the cursor to the end and drops any selection, so that the input is appended instead
      // of replacing the 12.
      edit->end(false);
      c.act(edit);
      EXPECT_EQ(edit->text().toStdString(), c.expected) << c.what;
      // A refused input goes back to the latest accepted text.
      Type(edit, "a");
      EXPECT_EQ(edit->text().toStdString(), c.expected) << c.what << ", then a letter";
    }
    delete dialog_;
  }
}

TEST_F(OptionDialogTest, ShowsTheOptionsAndOkWithoutChangeNeitherRecomputesNorRefreshes) {
  Options.Cluster = ClusterKind::Fixed;
  Options.ClusterSize = 2048;
  Options.FileAboveSize = 77;
  Options.FixedScale = true;
  Root.set_totclsize(12345);  // RecomputeOccupancy would replace it
  Open(&Root);
  EXPECT_EQ(dialog_->size(), QSize(603, 362));
  // Centred up to the window frame's few pixels.
  EXPECT_LE((dialog_->geometry().center() - QGuiApplication::primaryScreen()->geometry().center())
                .manhattanLength(),
            8);
  EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("詳細ｵﾌﾟｼｮﾝ"));
  EXPECT_EQ(dialog_->edtFileAboveSize->text(), "77");
  EXPECT_EQ(dialog_->CmbClusterFix->currentText(), "2048");
  EXPECT_TRUE(dialog_->RdoClusterFix->isChecked());
  EXPECT_TRUE(dialog_->RdoTimeUpdate->isChecked());
  EXPECT_TRUE(dialog_->chkFixedScale->isChecked());
  EXPECT_TRUE(dialog_->chkFixedScaleRed->isEnabled());
  EXPECT_FALSE(dialog_->chkFileAbove->isChecked());

  const TOptions before = Options;
  EXPECT_EQ(PressOk(), 0);
  EXPECT_EQ(Options, before);
  EXPECT_TRUE(heard_.count == 0);
  EXPECT_EQ(Root.totclsize(), 12345);
  EXPECT_EQ(starts_, 0);
  // Closing may have deleted the dialog or only hidden it, depending on whether its deferred
  // deletion has run yet.
  EXPECT_TRUE(dialog_.isNull() || !dialog_->isVisible());
}

TEST_F(OptionDialogTest, AChangeWhileADriveIsShownRecomputesAndShowsTheCurrentDirectory) {
  Options.Cluster = ClusterKind::Drive;
  Open(&Root);
  // A radio button reacts only to clicks on its indicator and label. The point near the left edge
  // hits the indicator, where the default, the widget's centre, could lie past the label.
  QTest::mouseClick(dialog_->RdoClusterFix, Qt::LeftButton, {}, QPoint(5, 10));
  dialog_->CmbClusterFix->setEditText("1024");
  PressOk();
  EXPECT_EQ(Options.Cluster, ClusterKind::Fixed);
  EXPECT_EQ(Options.ClusterSize, 1024);
  // The 1000-byte file fills one cluster of 1024 and the directory takes another, 2048 together.
  EXPECT_EQ(Root.totclsize(), 1024 + 1024) << "the Root's own cluster and the file's";
  EXPECT_EQ(heard_.count, 1);
}

TEST_F(OptionDialogTest, BeforeAnyReadAChangeIsStoredButNothingIsRefreshed) {
  // With no current directory the first callback answers false; the option is still stored, but
  // the document is not called.
  Open(nullptr);
  dialog_->chkFileAbove->click();
  PressOk();
  EXPECT_TRUE(Options.FileAbove);
  EXPECT_TRUE(heard_.count == 0);
  EXPECT_EQ(starts_, 0);
}

TEST_F(OptionDialogTest, AnEmptiedEditKeepsItsFieldAndCountsAsNoChange) {
  Options.GraphPerRedPer = 50;
  Open(&Root);
  dialog_->edtGraphPerRedPer->selectAll();
  QTest::keyClick(dialog_->edtGraphPerRedPer, Qt::Key_Backspace);
  ASSERT_TRUE(dialog_->edtGraphPerRedPer->text().isEmpty());
  EXPECT_EQ(PressOk(), 0);
  EXPECT_EQ(Options.GraphPerRedPer, 50);
  EXPECT_TRUE(heard_.count == 0);
}

TEST_F(OptionDialogTest, ANumberTooLargeFor32BitsKeepsItsField) {
  Options.FixedScaleSize = 1024;
  Open(&Root);
  // Without this the digits would be appended to the 1024 already shown.
  dialog_->edtFixedScaleSize->clear();
  // The value is beyond 2147483647; it is neither wrapped nor cut to the largest number, and the
  // old 1024 stays.
  Type(dialog_->edtFixedScaleSize, "99999999999");
  PressOk();
  EXPECT_EQ(Options.FixedScaleSize, 1024);
  EXPECT_TRUE(heard_.count == 0);
}

TEST_F(OptionDialogTest, TheClusterSizeTextIsReadAsAnIntegerOr512) {
  // Unlike the number edits, this text never keeps the old value: what cannot be read becomes 512.
  // Leading blanks, a sign and $ for hexadecimal are accepted, so $1000 is 4096. 4294967296 is 2
  // to the 32nd and gives 512 instead of wrapping to 0, while a typed 0 is stored as 0.
  const std::pair<const char*, int32_t> cases[] = {
      {"abc", 512}, {"3000", 3000}, {"  -4", -4}, {"$1000", 4096}, {"", 512}, {"4294967296", 512}, {"0", 0},
  };
  for (const auto& [text, expected] : cases) {
    // 777 differs from every expected result, so each round is a real change and must be heard
    // once.
    Options.ClusterSize = 777;
    heard_.count = 0;
    Open(&Root);
    dialog_->CmbClusterFix->setEditText(text);
    PressOk();
    EXPECT_EQ(Options.ClusterSize, expected) << "\"" << text << "\"";
    EXPECT_EQ(heard_.count, 1) << "\"" << text << "\"";
    delete dialog_;
  }
}

TEST_F(OptionDialogTest, AnUnknownFileTimeChecksNoButtonAndOkStoresZeroAsAChange) {
  // Neither value belongs to a radio button, so nothing is checked in either group. OK then finds
  // no choice and stores 0, which differs from 7 and 5 and so counts as a change.
  Options.FileTime = TimeKind{7};
  Options.Cluster = ClusterKind{5};
  Open(&Root);
  for (QRadioButton* r : {dialog_->RdoTimeCreate, dialog_->RdoTimeAccess, dialog_->RdoTimeUpdate,
                          dialog_->RdoClusterDisk, dialog_->RdoClusterFix})
    EXPECT_FALSE(r->isChecked()) << r->text().toStdString();
  EXPECT_TRUE(dialog_->CmbClusterFix->isEnabled());
  EXPECT_EQ(PressOk(), 1);
  EXPECT_EQ(Options.FileTime, TimeKind{0});
  EXPECT_EQ(Options.Cluster, ClusterKind{0});
  EXPECT_EQ(heard_.count, 1);
}

TEST_F(OptionDialogTest, TheStartShortcutIsApartFromTheOtherOptions) {
  struct Case {
    const char* what;
    bool before;
    bool drive;
    int starts;
  };
  // A start is asked for only when the option is switched on while no drive has been read.
  const Case cases[] = {
      {"switched on before any read", false, false, 1},
      {"switched on after a read", false, true, 0},
      {"switched off before any read", true, false, 0},
  };
  for (const Case& c : cases) {
    Options.OmitStart = c.before;
    heard_.count = 0;
    starts_ = 0;
    // A marker value: a recomputation would replace it, so finding 12345 afterwards shows that
    // none took place.
    Root.set_totclsize(12345);
    Open(c.drive ? &Root : nullptr);
    dialog_->chkOmitStart->click();
    // OmitStart is stored, yet it does not set OptionsChanged, so the views are not told.
    EXPECT_EQ(PressOk(), 0) << c.what;
    EXPECT_EQ(Options.OmitStart, !c.before) << c.what;
    EXPECT_EQ(starts_, c.starts) << c.what;
    EXPECT_TRUE(heard_.count == 0) << c.what;
    EXPECT_EQ(Root.totclsize(), 12345) << c.what;
    delete dialog_;
  }
}

TEST_F(OptionDialogTest, DisabledControlsFollowTheirSwitchesAndAreStillRead) {
  Options.FixedScale = true;
  Options.FixedScaleRed = true;
  Options.Cluster = ClusterKind::Fixed;
  Open(&Root);
  QTest::mouseClick(dialog_->RdoClusterDisk, Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_FALSE(dialog_->CmbClusterFix->isEnabled());
  QTest::mouseClick(dialog_->RdoClusterFix, Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_TRUE(dialog_->CmbClusterFix->isEnabled());
  dialog_->chkFixedScale->click();
  EXPECT_FALSE(dialog_->chkFixedScaleRed->isEnabled());
  // Disabling the box leaves its check mark alone, and OK reads it all the same; FixedScaleRed
  // therefore stays true while FixedScale becomes false.
  EXPECT_TRUE(dialog_->chkFixedScaleRed->isChecked());
  PressOk();
  EXPECT_FALSE(Options.FixedScale);
  EXPECT_TRUE(Options.FixedScaleRed);
}

TEST_F(OptionDialogTest, CancelAndEscapeChangeNothingAndTheDialogGoesAway) {
  for (bool escape : {false, true}) {
    const TOptions before = Options;
    Open(&Root);
    dialog_->chkFileAbove->click();
    dialog_->CmbClusterFix->setEditText("4096");
    if (escape)
      QTest::keyClick(dialog_, Qt::Key_Escape);
    else
      QTest::mouseClick(dialog_->CancelBtn, Qt::LeftButton);
    EXPECT_EQ(Options, before) << (escape ? "escape" : "cancel");
    EXPECT_TRUE(heard_.count == 0);
    // Deferred deletions wait for an event loop, and none is running here, so they are delivered
    // by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog_.isNull()) << (escape ? "escape" : "cancel");
  }
}

TEST_F(OptionDialogTest, HelpOpensTheHelpWindowAndTheDialogStaysOpen) {
  Open(&Root);
  QTest::mouseClick(dialog_->btnHelp, Qt::LeftButton);
  ASSERT_NE(HelpWindow(), nullptr);
  EXPECT_TRUE(HelpWindow()->isVisible());
  EXPECT_TRUE(dialog_->isVisible());
  // The help window is separate from the dialog, so deleting the dialog in TearDown is not relied
  // on to close it.
  CloseHelp();
}

}  // namespace
