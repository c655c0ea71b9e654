// Move to the Trash: asks once, moves the entry whole into the Trash, takes
// it out of the model and has the views follow.
#pragma once

class Document;
class QWidget;
struct s_flinfo;

class TrashController {
 public:
  TrashController(QWidget* window, Document& document);

  void TrashItem(s_flinfo* item);

 private:
  QWidget* window_;
  Document& document_;
};
