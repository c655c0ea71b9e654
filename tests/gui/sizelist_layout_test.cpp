// The main window's layout rules on the real window: the splitter's drag and
// resize rules, the minimum size, the toolbar's buttons.
#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include "mainwindow/layout.h"
#include "mainwindow/qt/size_list_view.h"
#include "mainwindow/qt/splitter_button.h"
#include "sizelist_fixture.h"

namespace {

// Delivers one mouse event straight to the widget's handlers; sendEvent is synchronous, so their
// effects can be read as soon as this returns. `x` counts in the widget's own coordinates, at a
// fixed height of 5. `buttons` is what is still held after the event, which is why a release
// passes NoButton while a drag's moves pass LeftButton.
void SendMouse(QWidget* widget, QEvent::Type type, int x, Qt::MouseButtons buttons) {
  const QPointF local(x, 5);
  QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Drags the splitter by `dx` pixels from a grab two pixels inside it.
void DragSplitter(TForm1* form, int dx) {
  // Press, one single move, release. The release repeats the move's local x although the button
  // itself has shifted in between, so its position on the screen differs; the tests expect the
  // place that the move gave, with no further step at release.
  SplitterButton* button = form->SizeList().BtnCenter();
  SendMouse(button, QEvent::MouseButtonPress, 2, Qt::LeftButton);
  SendMouse(button, QEvent::MouseMove, 2 + dx, Qt::LeftButton);
  SendMouse(button, QEvent::MouseButtonRelease, 2 + dx, Qt::NoButton);
}

// Runs the pending events as well, so that geometry read afterwards is settled. The window may end
// up larger than asked, since its minimum size applies while it is shown.
void Resize(TForm1* form, int width, int height) {
  form->resize(width, height);
  QApplication::processEvents();
}

using SizeListLayout = SizeListWindow;

TEST_F(SizeListLayout, SplitterDragStopsAtBothLimits) {
  ShowFolder({{"a", 10}});
  TForm1* f = form.get();
  Resize(f, 715, 480);
  // The start is read after the resize, because resizing an active window shifts the splitter too.
  const int start = f->SizeList().BtnCenter()->x();

  DragSplitter(f, 40);
  EXPECT_EQ(f->SizeList().BtnCenter()->x(), start + 40);
  EXPECT_FALSE(f->SizeList().SplitterDragging());
  EXPECT_TRUE(f->Tree().TreeView1()->hasFocus());
  // The list overlaps the splitter by two pixels on the left and reaches the client's right edge,
  // so a drag changes its width as well as its place.
  EXPECT_EQ(f->SizeList().GrdVal()->x(), f->SizeList().BtnCenter()->x() + f->SizeList().BtnCenter()->width() -
                                             2);  // the list followed at release
  EXPECT_EQ(f->SizeList().GrdVal()->x() + f->SizeList().GrdVal()->width(), f->ClientWidth());

  // Far beyond either end the splitter stops at the limit instead of refusing the drag.
  DragSplitter(f, -1000);
  EXPECT_EQ(f->SizeList().BtnCenter()->x(), kSplitterMinLeft);

  DragSplitter(f, 2000);
  // On the right the limit leaves room for the two text columns, the spare width and the splitter
  // itself, measured from the window's outer width.
  const int limit = f->OuterWidth() - (f->SizeList().SizeColumnWidth() + f->SizeList().DateColumnWidth() +
                                       kListSpareWidth + f->SizeList().BtnCenter()->width());
  EXPECT_EQ(f->SizeList().BtnCenter()->x(), limit);
  // The tree's width hangs on the window's outer width, not on where the splitter stands.
  EXPECT_EQ(f->Tree().TreeView1()->width(), f->OuterWidth() + kTreeOverhang);

  // Without a press the pointer moves nothing.
  SendMouse(f->SizeList().BtnCenter(), QEvent::MouseMove, -100, Qt::NoButton);
  EXPECT_EQ(f->SizeList().BtnCenter()->x(), limit);
}

TEST_F(SizeListLayout, ActiveWindowResizeMovesSplitterWithRightEdge) {
  ShowFolder({{"a", 10}});
  TForm1* f = form.get();
  Resize(f, 715, 480);
  f->SizeList().BtnCenter()->move(200, f->SizeList().BtnCenter()->y());
  // A precondition, not a result: the splitter follows a resize while the window is active, and an
  // inactive one leaves it in place.
  ASSERT_TRUE(f->isActiveWindow());

  // The splitter moves by the change in width: 200 + 100 = 300, and back to 200 when the window
  // shrinks again.
  Resize(f, f->width() + 100, f->height());
  EXPECT_EQ(f->SizeList().BtnCenter()->x(), 300);
  // The placement lists top before left, hence y ahead of x.
  EXPECT_EQ(f->Layout().MainWindowPlacement(), (WindowPlacement{f->y(), f->x(), f->width(), f->height()}));

  Resize(f, f->width() - 100, f->height());
  EXPECT_EQ(f->SizeList().BtnCenter()->x(), 200);

  Resize(f, f->width() - 200, f->height());  // 200 - 200 would pass 50
  EXPECT_EQ(f->SizeList().BtnCenter()->x(), kSplitterMinLeft);
  // The remembered client width has to match the window even after a resize in which the splitter
  // was stopped at its limit.
  EXPECT_EQ(f->Layout().LastClientWidth(), f->ClientWidth());

  // Splitter far right and the window narrowed so the text columns no longer fit.
  Resize(f, 900, 480);
  // Shrinking by 20 takes the splitter from 500 to 480, where the list still has its room.
  f->SizeList().BtnCenter()->move(500, f->SizeList().BtnCenter()->y());
  Resize(f, 880, 480);
  EXPECT_EQ(f->SizeList().BtnCenter()->x(), 480);
  Resize(f, 700, 480);  // 480 - 180 = 300 leaves 700 - 300 - 5 = 395 wide: fits
  EXPECT_EQ(f->SizeList().BtnCenter()->x(), 300);
  const int room = f->SizeList().SizeColumnWidth() + f->SizeList().DateColumnWidth() + kListSpareWidth;
  // Puts the splitter 10 pixels too far right, so the list has room - 10. The resize takes 20 from
  // both the window and the splitter, which leaves that shortfall unchanged, and the splitter
  // falls back to its leftmost place.
  f->SizeList().BtnCenter()->move(f->OuterWidth() - f->SizeList().BtnCenter()->width() - room + 10,
                                  f->SizeList().BtnCenter()->y());
  Resize(f, f->width() - 20, 480);
  EXPECT_EQ(f->SizeList().BtnCenter()->x(), kSplitterMinLeft);
}

TEST_F(SizeListLayout, MaximiseMovesSplitterAndKeepsNormalPlacement) {
  ShowFolder({{"a", 10}});
  TForm1* f = form.get();
  Resize(f, 600, 400);
  f->SizeList().BtnCenter()->move(200, f->SizeList().BtnCenter()->y());
  // Taken before maximising, since this normal placement has to survive it.
  const WindowPlacement normal = f->Layout().MainWindowPlacement();
  const int clientWidth = f->ClientWidth();

  f->showMaximized();
  // Maximising may finish later than the call. Waiting for the flag and the new width together
  // keeps the next check from reading the old geometry.
  ASSERT_TRUE(QTest::qWaitFor([f] { return f->isMaximized() && f->ClientWidth() > 600; }, 60000));
  // A client area that grows by 400 pixels, for example, takes the splitter from 200 to 600.
  EXPECT_EQ(f->SizeList().BtnCenter()->x(), 200 + f->ClientWidth() - clientWidth);
  EXPECT_EQ(f->Layout().MainWindowPlacement(), normal);

  f->showNormal();
  ASSERT_TRUE(QTest::qWaitFor([f, clientWidth] { return f->ClientWidth() == clientWidth; }, 60000));
  EXPECT_EQ(f->SizeList().BtnCenter()->x(), 200);
}

TEST_F(SizeListLayout, InactiveWindowResizeLeavesSplitter) {
  ShowFolder({{"a", 10}});
  TForm1* f = form.get();
  f->SizeList().BtnCenter()->move(200, f->SizeList().BtnCenter()->y());
  auto other = std::make_unique<QWidget>();
  other->show();
  other->activateWindow();
  // The other window must really hold the activation before the resize; otherwise the splitter
  // would follow the right edge as in an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(other.get(), 60000));
  Resize(f, f->width() + 100, f->height());
  EXPECT_EQ(f->SizeList().BtnCenter()->x(), 200);
}

TEST_F(SizeListLayout, MinimumSizeKeepsRoomForListAndClientHeight) {
  ShowFolder({{"a", 10}});
  TForm1* f = form.get();
  Resize(f, 100, 50);
  // Two needs compete for the minimum width, the list beside the leftmost splitter and the usage
  // label with the drive button, and the larger one wins. The width is checked on the outside of
  // the window, the height on its client area.
  const int forList = f->SizeList().BtnCenter()->width() + kSplitterMinLeft +
                      f->SizeList().SizeColumnWidth() + f->SizeList().DateColumnWidth() + kListSpareWidth;
  const int forUsage = f->Drives().lblUsage()->x() + f->Drives().lblUsage()->width() + 15 + 40 + 15 +
                       f->Drives().btnDriveInfo()->width() + 16;
  EXPECT_EQ(f->OuterWidth(), std::max(forList, forUsage));
  EXPECT_EQ(f->ClientHeight(), 150);

  f->hide();  // a hidden window has no minimum
  f->resize(100, 50);
  EXPECT_EQ(f->width(), 100);
}

TEST_F(SizeListLayout, HidingTheToolbarMovesTheViewsUpByItsHeight) {
  ShowFolder({{"a", 10}});
  TForm1* f = form.get();
  Options.Graph = GraphMode::Pie;
  f->Tree().ShowDirectory(f->State().CurrentNode());
  ASSERT_TRUE(Options.ToolBar);
  // The height and the tops are read while the toolbar is still showing, as the reference for both
  // triggers below.
  const int height = f->Commands().pnlToolbar()->height();
  auto tops = [f] {
    return std::vector<int>{f->Tree().TreeView1()->y(), f->SizeList().BtnCenter()->y(),
                            f->SizeList().GrdVal()->y(), f->Chart().pnlChart()->y()};
  };
  const std::vector<int> shown = tops();

  f->Commands().Action(CommandId::Toolbar)->trigger();
  EXPECT_FALSE(Options.ToolBar);
  EXPECT_TRUE(f->Commands().pnlToolbar()->isHidden());
  std::vector<int> hidden = tops();
  // Both vectors come from the same lambda, so equal indexes mean the same view.
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(hidden[i], shown[i] - height) << i;
  EXPECT_EQ(f->SizeList().GrdVal()->height(), f->Tree().TreeView1()->height() - 1);

  f->Commands().Action(CommandId::Toolbar)->trigger();
  EXPECT_TRUE(Options.ToolBar);
  EXPECT_EQ(tops(), shown);
}

TEST_F(SizeListLayout, ToolbarButtonsTakeTheirPlacesVisibleOnly) {
  ShowFolder({{"a", 10}});
  TForm1* f = form.get();
  const std::vector<QWidget*> buttons = {
      f->Commands().Button(CommandId::GoUp),      f->Commands().Button(CommandId::Select),
      f->Commands().Button(CommandId::Open),      f->Commands().Button(CommandId::QuickView),
      f->Commands().Button(CommandId::Explore),   f->Commands().Button(CommandId::Delete),
      f->Commands().Button(CommandId::SaveText),  f->Commands().Button(CommandId::SortName),
      f->Commands().Button(CommandId::SortExt),   f->Commands().Button(CommandId::SortSize),
      f->Commands().Button(CommandId::SortTime),  f->Commands().Button(CommandId::SortDirFirst),
      f->Commands().Button(CommandId::GraphSize), f->Commands().Button(CommandId::GraphPer),
      f->Commands().Button(CommandId::GraphPie),  f->Commands().Button(CommandId::HelpTopics)};
  // A hidden button counts as -1, because its x would still hold an old position.
  auto lefts = [&buttons] {
    std::vector<int> xs;
    for (QWidget* b : buttons) xs.push_back(b->isHidden() ? -1 : b->x());
    return xs;
  };
  // Shows all of them first, so the result does not depend on which commands were hidden before.
  // Neighbours in a group stand 23 pixels apart; a new group starts after 27 or 35.
  for (QWidget* b : buttons) b->setVisible(true);
  f->Layout().ArrangeToolButtons();
  EXPECT_EQ(lefts(),
            (std::vector<int>{4, 27, 54, 77, 100, 127, 154, 189, 212, 235, 258, 293, 328, 351, 374, 409}));

  // The buttons after the hidden one close the gap by 23 pixels, from 100 to 77 and so on to 409
  // to 386, while the three before it stay.
  f->Commands().HideQuickViewCommands();
  f->Layout().ArrangeToolButtons();
  EXPECT_EQ(lefts(),
            (std::vector<int>{4, 27, 54, -1, 77, 104, 131, 166, 189, 212, 235, 270, 305, 328, 351, 386}));
}

}  // namespace
