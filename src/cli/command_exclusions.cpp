/*
 * Starts the run's rules from the command line's own patterns and cache choice, then reads each
 * pattern file into them in order.
 */
#include "cli/command_exclusions.h"

#include "scan/exclude_patterns.h"

int CommandExclusions(const CommandLine& command, ExcludeRules& rules, std::string& failedFile) {
  rules = {command.excludePatterns, command.excludeCaches};
  for (const std::string& file : command.excludeFiles) {
    // The first file that fails ends the loop, so later files are not read.
    if (const int error = ReadPatternFile(file, rules.patterns); error != 0) {
      failedFile = file;
      return error;
    }
  }
  return 0;
}
