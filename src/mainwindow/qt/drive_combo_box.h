// The drive selector: one line per mounted drive, the mount point as its
// identifier. The closed box elides its text at the left, so that the end of
// a long mount point (/media/user/disk1, /media/user/disk2) and its bracketed
// label stay readable; the open list shows every line whole, and the tooltip
// adds the selected drive's whole text below the fixed hint.
#pragma once

#include <QComboBox>
#include <string>
#include <vector>

class DriveComboBox : public QComboBox {
  Q_OBJECT

 public:
  struct Entry {
    std::string letter;  // the mount point bytes
    QString text;        // "MOUNT [label-or-type]"
  };

  explicit DriveComboBox(QWidget* parent = nullptr);

  // Replaces the list and raises no change. The selected drive stays
  // selected; when it is no longer mounted it stays listed, so that choosing
  // it again, or reading it, reports the drive as it is.
  void SetDrives(const std::vector<Entry>& drives);
  std::string Letter() const;
  // Selects the drive without raising a change; false when it is not listed.
  bool SelectLetter(const std::string& letter);
  // Adds a folder that is read like a drive as the current entry (or selects
  // it when it is there), without raising a change. It stays until another
  // entry is chosen and the list is filled again.
  void SelectFolder(const std::string& letter, const QString& text);
  // Whether the current entry is such a folder rather than a drive.
  bool FolderSelected() const;
  int IndexOfLetter(const std::string& letter) const;
  void showPopup() override;

  // The selected drive's text as the closed box shows it.
  QString ShownText() const;
  // The fixed hint (toolTip()), then the selected drive's whole text.
  QString ShownToolTip() const;

 signals:
  // The list is about to open: the drives may be listed again.
  void aboutToPopup();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect TextRect() const;
};
