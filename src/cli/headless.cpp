#include "cli/headless.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "cli/command_exclusions.h"
#include "cli/discover_lines.h"
#include "cli/start_path.h"
#include "cli/terminal_progress.h"
#include "compare/change_list.h"
#include "compare/change_report.h"
#include "export/import_group.h"
#include "export/ncdu_json_export.h"
#include "export/ncdu_json_import.h"
#include "export/report_file.h"
#include "export/report_save.h"
#include "model/node.h"
#include "model/node_lookup.h"
#include "scan/drive_info.h"
#include "scan/exclude_filter.h"
#include "scan/reader.h"
#include "settings/options.h"
#include "settings/start_options.h"

namespace {

int Fail(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "moltaru: %s: %s\n", what.c_str(), why.c_str());
  return kExitFailed;
}

// Loads the read the command names into the Root; false after saying why.
bool LoadRead(const CommandLine& command) {
  ClearModel();
  const std::vector<std::string>& imports = command.importFiles;
  if (imports.size() > 1) {
    const GroupOutcome group = ImportNcduJsonGroup(imports);
    if (group.outcome.result == ImportResult::Ok) return true;
    const std::string& file = imports[group.failedFile];
    Fail(file == "-" ? "standard input" : file, ImportFailureText(group.outcome));
    return false;
  }
  if (!imports.empty()) {
    const std::string& file = imports.front();
    const bool standardInput = file == "-";
    const ImportOutcome outcome = standardInput ? ImportNcduJson(STDIN_FILENO) : ImportNcduJsonFile(file);
    if (outcome.result == ImportResult::Ok) return true;
    Fail(standardInput ? "standard input" : file, ImportFailureText(outcome));
    return false;
  }
  std::string resolved;
  const int error = ResolveStartPath(command.path, resolved);
  if (error != 0) {
    Fail(command.path, std::strerror(error));
    return false;
  }
  const std::unique_ptr<ExcludeFilter> filter = RunExclusionFilter(resolved, &Root);
  ReadResult result;
  {
    // Its line is cleared before anything else is written.
    TerminalProgress terminal(stderr);
    result = ReadDrive(resolved, terminal.Progress(), 0, nullptr, filter.get());
  }
  switch (result) {
    case ReadOk: return true;
    case ReadNoMemory: Fail(resolved, "not enough memory for the read"); return false;
    case ReadCancelled:
    case ReadDriveError: break;
  }
  Fail(resolved, "cannot be read");
  return false;
}

// Loads the earlier read of --compare beside the model; false after saying why.
bool LoadEarlierRead(const std::string& file, SeparateRead& earlier) {
  const bool standardInput = file == "-";
  const ImportOutcome outcome =
      standardInput ? ImportNcduJsonApart(STDIN_FILENO, earlier) : ImportNcduJsonFileApart(file, earlier);
  if (outcome.result == ImportResult::Ok) return true;
  Fail(standardInput ? "standard input" : file, ImportFailureText(outcome));
  return false;
}

// The changes below `current` and below the same path of the earlier read,
// where everything is new when it has no such directory.
int CompareCode(const CommandLine& command, const s_flinfo* current, const SeparateRead& earlier,
                const LocaleFormat& locale) {
  const s_flinfo* earlierTop = FindDirectory(earlier.root, command.directory);
  const ChangeList changes = ListChanges(earlierTop, *current, command.minChange);
  const EarlierReadInfo info{std::string(earlier.root->name()), earlier.timestamp};
  return SaveToFile(kStandardOutput,
                    [&](std::ostream& out) { WriteChangeReport(out, changes, info, command.csv, locale); });
}

// Says on standard error how many directories of the read could not be
// listed, whole or in part, and names the first few; false when there are none.
bool TellUnreadable() {
  constexpr int kNamed = 5;
  std::vector<std::string> named;
  long count = 0;
  for (const s_flinfo* n = &Root; n != nullptr; n = NextInSubtree(n, &Root)) {
    if (!IsDir(n) || (n->attr & kAttrUnreadable) == 0) continue;
    if (++count <= kNamed) named.push_back(NodeFullPath(n, true));
  }
  if (count == 0) return false;
  std::fprintf(stderr, "moltaru: %ld %s could not be read%s:\n", count,
               count == 1 ? "directory" : "directories", count > kNamed ? ", among them" : "");
  for (const std::string& path : named) std::fprintf(stderr, "moltaru:   %s\n", path.c_str());
  return true;
}

int ReportCode(const CommandLine& command, const s_flinfo* current, const LocaleFormat& locale) {
  switch (command.scope) {
    case ReportScope::Current: SaveTextOptions.DIR = 1; break;
    case ReportScope::Below: SaveTextOptions.DIR = 2; break;
    case ReportScope::Drive: SaveTextOptions.DIR = 3; break;
  }
  SaveTextOptions.FORMAT = command.fullPaths ? 2 : 1;
  SaveTextOptions.CSV = command.csv;
  return SaveReport(command.reportFile, current, locale);
}

}  // namespace

int RunHeadless(const CommandLine& command, const std::string& settingsPath, const LocaleFormat& locale) {
  LoadOptions(settingsPath);
  if (command.ExcludesGiven()) {
    std::string failedFile;
    if (const int error = CommandExclusions(command, RunExclusions, failedFile); error != 0)
      return Fail(failedFile, std::strerror(error));
  }
  // The earlier read first: a file that cannot be compared with fails
  // before a long read.
  SeparateRead earlier;
  if (!command.compareFile.empty() && !LoadEarlierRead(command.compareFile, earlier)) return kExitFailed;
  if (!LoadRead(command)) return kExitFailed;
  // The directory the window would show after walking down to --dir.
  const s_flinfo* current = FindDirectory(&Root, command.directory);
  if (current == nullptr) {
    std::fprintf(stderr, "moltaru: --dir %s: not a directory of the read\n", command.directory.c_str());
    ClearModel();
    return kExitUsage;
  }
  int status = kExitOk;
  if (earlier.root != nullptr) {
    const int code = CompareCode(command, current, earlier, locale);
    if (code != 0) status = Fail("standard output", std::strerror(code));
  }
  if (!command.reportFile.empty()) {
    const int code = ReportCode(command, current, locale);
    if (code != 0) status = Fail(command.reportFile, std::strerror(code));
  }
  if (!command.exportFile.empty()) {
    const int code = SaveNcduJson(command.exportFile);
    if (code != 0) status = Fail(command.exportFile, std::strerror(code));
  }
  if (command.largestFiles != 0 || command.fileKinds) {
    const int code = SaveToFile(kStandardOutput, [&](std::ostream& out) {
      if (command.largestFiles != 0)
        WriteLargestFiles(out, current, command.largestFiles, command.csv, locale);
      if (command.fileKinds) WriteFileKinds(out, current, command.csv, locale);
    });
    if (code != 0) status = Fail("standard output", std::strerror(code));
  }
  // Said after the outputs, so that it is the last thing a user sees; a
  // failed output is the graver news.
  if (command.importFiles.empty() && TellUnreadable() && status == kExitOk) status = kExitIncomplete;
  ClearModel();
  return status;
}
