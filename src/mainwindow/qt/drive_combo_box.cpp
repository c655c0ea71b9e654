/*
 * Keeps the mount point's bytes as item data beside the shown text, and finds and restores
 * selections by those bytes, not by position. Refilling or selecting from code blocks the signals,
 * so currentIndexChanged is left to the user's choices. Painting and the tooltip derive their
 * texts from the current entry without altering it.
 */
#include "mainwindow/qt/drive_combo_box.h"

#include <QAbstractItemView>
#include <QByteArray>
#include <QHelpEvent>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

namespace {

// A second role beside Qt::UserRole, where addItem puts the mount point. Entries without it read
// as false, that is, as drives.
constexpr int kFolderRole = Qt::UserRole + 1;

// Bytes are stored because a mount point need not be valid UTF-8 and might not survive conversion
// to QString and back.
QByteArray LetterBytes(const std::string& letter) {
  return QByteArray(letter.data(), qsizetype(letter.size()));
}

}  // namespace

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) { view()->setTextElideMode(Qt::ElideNone); }

void DriveComboBox::SetDrives(const std::vector<Entry>& drives) {
  // The selection is saved before clear() discards it.
  const std::string selected = Letter();
  const QString selectedText = currentText();
  const bool selectedFolder = FolderSelected();
  QSignalBlocker block(this);
  clear();
  for (const Entry& e : drives) addItem(e.text, LetterBytes(e.letter));
  // With /mnt/b selected and only / and /mnt/a given, /mnt/b is added again as the third entry and
  // stays current at index 2. A folder that now appears among the drives is not added again and
  // loses its folder mark.
  if (!selected.empty() && IndexOfLetter(selected) < 0) {
    addItem(selectedText, LetterBytes(selected));
    setItemData(count() - 1, selectedFolder, kFolderRole);
  }
  const int index = IndexOfLetter(selected);
  // With no earlier selection the first entry is taken, or -1 for an empty list.
  setCurrentIndex(index >= 0 ? index : (count() > 0 ? 0 : -1));
}

void DriveComboBox::showPopup() {
  // The signal comes first so that a directly connected slot can refill the list before it opens.
  emit aboutToPopup();
  QComboBox::showPopup();
}

QString DriveComboBox::ShownText() const {
  return fontMetrics().elidedText(currentText(), Qt::ElideLeft, TextRect().width() - 2);
}

QString DriveComboBox::ShownToolTip() const {
  return currentIndex() < 0 ? toolTip() : toolTip() + QLatin1Char('\n') + currentText();
}

bool DriveComboBox::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), ShownToolTip(), this);
    return true;
  }
  return QComboBox::event(event);
}

QRect DriveComboBox::TextRect() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

std::string DriveComboBox::Letter() const {
  // Without a current entry the data is invalid and converts to an empty array, hence an empty
  // string.
  const QByteArray bytes = currentData().toByteArray();
  return std::string(bytes.constData(), size_t(bytes.size()));
}

int DriveComboBox::IndexOfLetter(const std::string& letter) const {
  return findData(LetterBytes(letter), Qt::UserRole, Qt::MatchExactly);
}

bool DriveComboBox::SelectLetter(const std::string& letter) {
  const int index = IndexOfLetter(letter);
  if (index < 0) return false;
  QSignalBlocker block(this);
  setCurrentIndex(index);
  return true;
}

void DriveComboBox::SelectFolder(const std::string& letter, const QString& text) {
  QSignalBlocker block(this);
  int index = IndexOfLetter(letter);
  // A listed drive with the same mount point is selected as it stands, without a folder mark.
  if (index < 0) {
    addItem(text, LetterBytes(letter));
    index = count() - 1;
    setItemData(index, true, kFolderRole);
  }
  setCurrentIndex(index);
}

bool DriveComboBox::FolderSelected() const { return currentData(kFolderRole).toBool(); }

void DriveComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  // Only the style option gets the shortened text; currentText() stays whole for the tooltip and
  // SetDrives.
  option.currentText = ShownText();
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
