// The size list's cells tell assistive technology their texts, as the tree's
// lines tell their names.
#include <QAccessible>
#include <QAccessibleInterface>

#include "fileops_fixture.h"
#include "main_window_parts.h"
#include "mainwindow/qt/size_list_view.h"
#include "mainwindow/size_list.h"
#include "model/text_format.h"

namespace fileops_test {
namespace {

QString Trimmed(const std::string& text) { return QString::fromStdString(text).trimmed(); }

TEST_F(FormWithTree, SizeListCellsNameTheirSizeAndDate) {
  form->Tree().ShowDirectory(Work());
  SizeListView* list = form->SizeList().GrdVal();
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->tableInterface(), nullptr);
  for (int row : {0, 1, 2, 3}) {
    const s_flinfo* node = form->Tree().TreeNodeAt(row);
    ASSERT_NE(node, nullptr);
    SCOPED_TRACE(node->name());
    QAccessibleInterface* size = table->tableInterface()->cellAt(row, 0);
    QAccessibleInterface* date = table->tableInterface()->cellAt(row, 1);
    ASSERT_NE(size, nullptr);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(size->text(QAccessible::Name), Trimmed(SizeCellText(node, SystemLocale())));
    EXPECT_EQ(date->text(QAccessible::Name), Trimmed(DateCellText(node, row, SystemLocale())));
    EXPECT_FALSE(size->text(QAccessible::Name).isEmpty());
  }
  // The Root's line has no date; a file's names one.
  EXPECT_TRUE(table->tableInterface()->cellAt(0, 1)->text(QAccessible::Name).isEmpty());
  EXPECT_FALSE(table->tableInterface()->cellAt(2, 1)->text(QAccessible::Name).isEmpty());
}

}  // namespace
}  // namespace fileops_test
