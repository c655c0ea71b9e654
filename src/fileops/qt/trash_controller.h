// Move to the Trash: asks once, moves the entry whole into the Trash, takes
// it out of the model and has the views follow.
#pragma once

#include <string>
#include <vector>

class Document;
class QWidget;
struct s_flinfo;

class TrashController {
 public:
  TrashController(QWidget* window, Document& document);

  void TrashItem(s_flinfo* item);

 private:
  // The Trash folder at `names` below the Root, read as it is now.
  void ReadTrashAgain(const std::vector<std::string>& names);

  QWidget* window_;
  Document& document_;
};
