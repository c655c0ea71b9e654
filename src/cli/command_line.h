// The program's command line, decided from argv's bytes before any window or
// toolkit exists, so that help, version and the runs without a window need
// no display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class CommandKind { Window, Help, Version, Headless, Invalid };
enum class ReportScope { Current, Below, Drive };

// The program's exit statuses, as --help and the manual page give them.
enum ExitStatus : int {
  kExitOk = 0,
  kExitFailed = 1,  // an output or the read failed
  kExitUsage = 2,   // a wrong command line, or a --dir the read does not hold
  // Every output written, but some directories of PATH could not be read:
  // their sizes are only what could be listed.
  kExitIncomplete = 3,
};

struct CommandLine {
  CommandKind kind = CommandKind::Window;
  std::string error;  // Invalid: what is wrong, one line
  std::string path;   // PATH as given; empty when none
  // --import, in the order given: more than one make a group of reads.
  std::vector<std::string> importFiles;
  std::string reportFile;
  bool csv = false;
  bool fullPaths = false;
  ReportScope scope = ReportScope::Drive;
  // --dir: the report's current directory, relative to the read's top, as
  // bytes; empty for the top itself.
  std::string directory;
  std::string exportFile;
  // An earlier read to compare the read with, and the smallest change listed.
  std::string compareFile;
  int64_t minChange = 0;
  // --top N: the N largest files to standard output; 0 when not asked.
  size_t largestFiles = 0;
  // --kinds: the table of file kinds to standard output.
  bool fileKinds = false;
  // For the reads of this run only, never saved.
  std::vector<std::string> excludePatterns;
  std::vector<std::string> excludeFiles;
  bool excludeCaches = false;

  bool ExcludesGiven() const { return !excludePatterns.empty() || !excludeFiles.empty() || excludeCaches; }
};

// argv[0] is the program; the rest are options and at most one PATH. "--"
// ends the options. A value follows its option as the next argument or
// after "=".
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The text of --help and of --version, each ending in a newline.
std::string UsageText();
std::string VersionText();
