/*
 * Maps SaveTextOptions.DIR to a start node and a depth for ReportWriter, and turns error codes
 * into messages.
 */
#include "export/report_save.h"

#include <cerrno>

#include "export/report_file.h"
#include "export/report_writer.h"
#include "model/node.h"
#include "scan/file_time.h"
#include "settings/options.h"

int SaveReport(const std::string& path, const s_flinfo* currentDir, const LocaleFormat& locale) {
  return SaveToFile(path, [&](std::ostream& out) {
    ReviewLocalZone();
    ReportWriter writer(out, locale);
    switch (SaveTextOptions.DIR) {
      case 1: writer.WriteReport(currentDir, false); break;
      case 2: writer.WriteReport(currentDir, true); break;
      // Starts at Root, so currentDir plays no part here.
      case 3: writer.WriteReport(&Root, true); break;
      default: break;
    }
  });
}

std::string ReportErrorMessage(int code) {
  // Codes for a file in use get their own text; others show the number, such as 28 for ENOSPC on
  // Linux.
  if (code == EBUSY || code == ETXTBSY) return "ファイル出力エラー（他のﾌﾟﾛｸﾞﾗﾑが使っています）";
  return "ファイル出力エラー  エラーコード＝" + std::to_string(code);
}
