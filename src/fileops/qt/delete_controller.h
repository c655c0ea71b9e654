// Delete: asks, checks the entry's attributes, removes it from the disk and
// the model, and has the views follow.
#pragma once

class Document;
class QString;
class QWidget;
struct s_flinfo;

class DeleteController {
 public:
  DeleteController(QWidget* window, Document& document);

  void DeleteItem(s_flinfo* item);
  int AskDelete(const QString& text);            // 1 OK, 2 Cancel or closed
  int ConfirmAttributes(const s_flinfo* entry);  // 1 go on, 2 give up

 private:
  QWidget* window_;
  Document& document_;
};
