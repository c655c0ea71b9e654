/*
 * Divides the frame's width between two labels. Arrange runs after a change of the wanted width
 * and after a resize, so the labels stay edge to edge without a layout object.
 */
#include "mainwindow/qt/status_panels.h"

#include <QLabel>
#include <algorithm>

StatusPanels::StatusPanels(QWidget* parent) : QFrame(parent) {
  resize(width(), kHeight);
  for (QLabel*& panel : panels_) {
    panel = new QLabel(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Directory names are data, never markup.
    panel->setTextFormat(Qt::PlainText);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panel->setMinimumSize(0, 0);
  }
}

void StatusPanels::SetPanelText(int panel, const QString& text) { panels_[panel]->setText(text); }
QString StatusPanels::PanelText(int panel) const { return panels_[panel]->text(); }

void StatusPanels::SetFirstPanelWidth(int width) {
  firstWidth_ = std::max(width, 0);
  Arrange();
}

QRect StatusPanels::PanelRect(int panel) const { return panels_[panel]->geometry(); }

void StatusPanels::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Arrange();
}

void StatusPanels::Arrange() {
  // The limit is applied here and not stored, so a wanted width survives a narrow bar: 450 in a
  // bar of 300 gives 300 and 0, and at 600 it is 450 and 150 again.
  const int first = std::min(firstWidth_, width());
  panels_[0]->setGeometry(0, 0, first, height());
  panels_[1]->setGeometry(first, 0, width() - first, height());
}
