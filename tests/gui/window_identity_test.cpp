// The program's identity on the desktop and Qt's standard dialogs in Japanese.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTranslator>

#include "modal_answer.h"
#include "ui/qt/desktop_identity.h"

namespace {

TEST(DesktopIdentity, TheIconIsTheProjectsOwnAtEverySize) {
  const QIcon icon = ProgramIcon();
  ASSERT_FALSE(icon.isNull());
  for (int size : {16, 32, 64, 256}) {
    const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
    ASSERT_EQ(image.size(), QSize(size, size)) << size;
    // The red slice of the pie in the upper half, the dark drive body below.
    EXPECT_GT(image.pixelColor(size * 40 / 64, size * 14 / 64).red(), 200) << size;
    EXPECT_LT(image.pixelColor(size * 20 / 64, size * 49 / 64).lightness(), 80) << size;
  }
}

// Installed for one test and taken out again, so the other tests see Qt's
// own English.
class QtJapanese : public ::testing::Test {
 protected:
  void SetUp() override {
    translator_ = LoadQtJapanese(*qApp);
    if (translator_ == nullptr) GTEST_SKIP() << "qtbase_ja.qm is not installed (qt6-translations-l10n)";
  }
  void TearDown() override {
    if (translator_ != nullptr) QApplication::removeTranslator(translator_);
    delete translator_;
  }
  QTranslator* translator_ = nullptr;
};

QStringList LabelTexts(const QWidget* dialog) {
  QStringList texts;
  for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

TEST_F(QtJapanese, TheSaveDialogAndItsOverwriteQuestionAreJapanese) {
  QTemporaryDir dir;
  QFile existing(dir.filePath(QStringLiteral("first.txt")));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();

  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDirectory(dir.path());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("名前を付けて保存"));
  const QStringList labels = LabelTexts(&dialog);
  EXPECT_TRUE(labels.contains(QStringLiteral("アドレス:"))) << labels.join('|').toStdString();
  EXPECT_TRUE(labels.contains(QStringLiteral("ファイル名(&N):"))) << labels.join('|').toStdString();

  QString question;
  AnswerModal<QMessageBox>([&question](QMessageBox* box) {
    question = box->text();
    box->button(QMessageBox::No)->click();
  });
  dialog.selectFile(QStringLiteral("first.txt"));
  dialog.open();
  // accept() asks, modally, before it returns.
  QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
  EXPECT_EQ(question, QStringLiteral("first.txt は既に存在します。\n置き換えますか?"));
  dialog.close();
}

}  // namespace
