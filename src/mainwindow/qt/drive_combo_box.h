// The drive selector: one line per mounted drive, the mount point as its
// identifier. The shown text is elided in the middle, so that both the start
// of a long mount point and its bracketed label stay readable.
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
  int IndexOfLetter(const std::string& letter) const;
  void showPopup() override;

 signals:
  // The list is about to open: the drives may be listed again.
  void aboutToPopup();

 protected:
  void paintEvent(QPaintEvent* event) override;
};
