// The stored placement means logical pixels at every scale factor: the
// window at 1.5x and 2x is the 1x window scaled.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <fstream>
#include <memory>

#include "../core/settings_fixture.h"
#include "mainwindow/qt/TForm1.h"
#include "mainwindow/qt/size_list_pane.h"
#include "mainwindow/qt/size_list_view.h"
#include "mainwindow/qt/splitter_button.h"
#include "platform/settings_location.h"

namespace {

class ScaledWindowTest : public SettingsFolderTest {
 protected:
  void SetUp() override {
    SettingsFolderTest::SetUp();
    OverrideSettingsFilePath(path_);
  }
  void TearDown() override {
    form_.reset();
    OverrideSettingsFilePath({});
    SettingsFolderTest::TearDown();
  }
  std::unique_ptr<TForm1> form_;
};

// The offscreen screen is 800 device pixels wide: at 2x it holds 400 logical
// ones, so the stored window starts cut to the screen and its splitter held
// left of CENTER; then it is made as wide as it was stored.
TEST_F(ScaledWindowTest, AWindowStartedCutToTheScreenTakesItsSplitterBackWhenItGrows) {
  const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
  ASSERT_FALSE(factor.isEmpty()) << "ctest runs this at a scale factor";
  ASSERT_DOUBLE_EQ(ratio, factor.toDouble());
  std::ofstream(path_) << "[GENERAL]\nForm1Top=0\nForm1Left=0\nForm1Width=980\nForm1Height=720\nCENTER=180\n";
  form_ = std::make_unique<TForm1>();
  EXPECT_LE(form_->width(), QGuiApplication::primaryScreen()->size().width());
  // Before it is shown, so not the active window: the splitter does not
  // follow the resize as the list's width.
  form_->resize(980, 720);
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get(), 60000));
  ASSERT_EQ(form_->width(), 980);
  EXPECT_EQ(form_->windowHandle()->devicePixelRatio(), ratio);
  EXPECT_EQ(form_->SizeList().BtnCenter()->x(), 180) << "the tree as wide as at 1x, in logical pixels";
  EXPECT_EQ(form_->SizeList().GrdVal()->x(), 180 + form_->SizeList().BtnCenter()->width() - 2);

  form_.reset();
  const std::string text = ReadWholeFile(path_);
  EXPECT_NE(text.find("CENTER=180\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Form1Width=980\n"), std::string::npos) << text;
}

}  // namespace
