// "ﾌｧｲﾙへ書出し": the whole read written in the JSON export format of ncdu.
#pragma once

#include <string>

class Document;
class QWidget;
class WindowState;

class JsonExportController {
 public:
  JsonExportController(QWidget* window, WindowState& state, const Document& document);

  // Asks for the file, then ExportTo; nothing before a read is shown.
  void ChooseFileAndExport();
  // Writes the export; a failure shows the report's output message.
  void ExportTo(const std::string& path);

 private:
  QWidget* window_;
  WindowState& state_;
  const Document& document_;
};
