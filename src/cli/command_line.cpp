/*
 * Turns argv into one CommandLine, or into an Invalid one that carries the message for the first
 * problem met. One pass from left to right stores PATH, flags and values; rules that involve
 * several options are checked after it, so the order in which options are given does not matter to
 * them. --help and --version end the pass at once, so nothing behind them is looked at, while an
 * error before them still wins. The kind stays Window unless an option asks for output without
 * one.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

// Starts from a fresh CommandLine, so whatever was parsed before is dropped from the result.
CommandLine Only(CommandKind kind) {
  CommandLine c;
  c.kind = kind;
  return c;
}

CommandLine Invalid(std::string why) {
  CommandLine c = Only(CommandKind::Invalid);
  c.error = std::move(why);
  return c;
}

// Also decides which names are known at all: an option that is neither a flag handled earlier nor
// listed here is reported as unknown. A name added here needs a branch of its own in
// ParseCommandLine, or its value lands in compareFile.
bool TakesValue(std::string_view option) {
  return option == "--report" || option == "--export" || option == "--import" || option == "--scope" ||
         option == "--dir" || option == "--compare" || option == "--min-change" || option == "--top" ||
         option == "--exclude" || option == "--exclude-from";
}

// A count of bytes as digits alone; false when it is not one or too large.
bool ParseByteCount(std::string_view text, int64_t& value) {
  // Built digit by digit: "120" goes through 1, 12 and 120. On failure `value` may hold a part of
  // the number, 12 for "12x", so it counts only when the result is true.
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // Both steps are checked, so 9223372036854775807 is accepted and one more is refused instead
    // of wrapping round.
    if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c - '0', &value))
      return false;
  }
  // Text without digits passes the loop untouched and is refused here; "0" is a valid count of
  // bytes.
  return !text.empty();
}

// A count of at least 1, all digits.
bool ParseCount(std::string_view text, size_t& count) {
  // from_chars takes no blanks or plus sign, and no minus sign for an unsigned type. It stops at
  // the first character that is no digit, so `end` must be compared to refuse "10x".
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  return error == std::errc() && end == text.data() + text.size() && count > 0;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine c;
  bool scopeGiven = false, pathGiven = false, optionsEnded = false, minChangeGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The size test sends an empty argument here before arg[0] is read, and makes a lone "-" a
    // PATH. After "--" everything is a PATH, even "-x" or a second "--".
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      if (pathGiven) return Invalid("more than one PATH");
      // An empty path in the result means that none was given, so it cannot be accepted as one.
      if (arg.empty()) return Invalid("an empty PATH");
      c.path = arg;
      pathGiven = true;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") return Only(CommandKind::Help);
    if (arg == "--version") return Only(CommandKind::Version);
    if (arg == "--kinds") {
      if (c.fileKinds) return Invalid("--kinds given twice");
      c.fileKinds = true;
      continue;
    }
    if (arg == "--csv" || arg == "--full-paths" || arg == "--exclude-caches") {
      // `flag` refers to the member itself, so the test and the assignment below act on the chosen
      // option. These names match whole arguments only: "--csv=1" goes on to the value options and
      // is refused as unknown.
      bool& flag = arg == "--csv" ? c.csv : arg == "--full-paths" ? c.fullPaths : c.excludeCaches;
      if (flag) return Invalid(std::string(arg) + " given twice");
      flag = true;
      continue;
    }
    // Only the first "=" splits: "--dir=a=b" gives the option "--dir" and the value "a=b". Without
    // one, npos makes substr take the whole argument.
    const size_t equals = arg.find('=');
    const std::string_view option = arg.substr(0, equals);
    if (!TakesValue(option)) return Invalid("unknown option " + std::string(option));
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < argc) {
      // Taken whatever it looks like, a leading dash included, which lets "-" through as a value.
      // The increment keeps the loop from reading it again as an argument.
      value = argv[++i];
    } else {
      return Invalid(std::string(option) + " needs a value");
    }
    // Refused for every option, because the checks below read an empty string as an option not
    // given.
    if (value.empty()) return Invalid(std::string(option) + " needs a value");
    if (option == "--scope") {
      // A flag of its own is needed, since an explicit "drive" equals the default.
      if (scopeGiven) return Invalid("--scope given twice");
      scopeGiven = true;
      if (value == "current") {
        c.scope = ReportScope::Current;
      } else if (value == "below") {
        c.scope = ReportScope::Below;
      } else if (value == "drive") {
        c.scope = ReportScope::Drive;
      } else {
        return Invalid("--scope is current, below or drive");
      }
      continue;
    }
    if (option == "--min-change") {
      // Likewise, 0 is both the default and a value that may be given.
      if (minChangeGiven) return Invalid("--min-change given twice");
      minChangeGiven = true;
      if (!ParseByteCount(value, c.minChange)) return Invalid("--min-change takes a number of bytes");
      continue;
    }
    if (option == "--top") {
      // Here 0 can stand for not given, because ParseCount refuses it.
      if (c.largestFiles != 0) return Invalid("--top given twice");
      if (!ParseCount(value, c.largestFiles)) return Invalid("--top takes a number of files, 1 or more");
      continue;
    }
    if (option == "--import") {
      // Files may be repeated, but standard input can be used up only once.
      if (value == "-" && std::find(c.importFiles.begin(), c.importFiles.end(), "-") != c.importFiles.end())
        return Invalid("--import - given twice: standard input is read once");
      c.importFiles.emplace_back(value);
      continue;
    }
    if (option == "--exclude" || option == "--exclude-from") {
      (option == "--exclude" ? c.excludePatterns : c.excludeFiles).emplace_back(value);
      continue;
    }
    // The four options left hold one value each and share the rule against repeats. compareFile is
    // the last choice, so it takes whatever is not named above it.
    std::string& target = option == "--report"   ? c.reportFile
                          : option == "--export" ? c.exportFile
                          : option == "--dir"    ? c.directory
                                                 : c.compareFile;
    if (!target.empty()) return Invalid(std::string(option) + " given twice");
    target = value;
  }

  const bool comparing = !c.compareFile.empty();
  const bool listing = c.largestFiles != 0 || c.fileKinds;
  // Any of these outputs makes the run one without a window; PATH or --import alone does not.
  const bool headless = !c.reportFile.empty() || !c.exportFile.empty() || comparing || listing;
  if ((c.fullPaths || scopeGiven) && c.reportFile.empty())
    return Invalid("--full-paths and --scope go with --report");
  // --export is not among the partners: --dir chooses a directory for a report, a comparison or a
  // listing.
  if (!c.directory.empty() && c.reportFile.empty() && !comparing && !listing)
    return Invalid("--dir goes with --report, --compare, --top or --kinds");
  if (c.csv && c.reportFile.empty() && !comparing && !listing)
    return Invalid("--csv goes with --report, --compare, --top or --kinds");
  if (minChangeGiven && !comparing) return Invalid("--min-change goes with --compare");
  if (comparing && !c.reportFile.empty()) return Invalid("--compare and --report are two reports: give one");
  // The comparison already takes standard output, and a second output there would mix with it.
  if (comparing && c.exportFile == "-")
    return Invalid("--compare writes to standard output: --export cannot be -");
  const bool importing = !c.importFiles.empty();
  const bool importsInput = std::find(c.importFiles.begin(), c.importFiles.end(), "-") != c.importFiles.end();
  // Standard input cannot feed both the earlier read and the one compared with it.
  if (comparing && c.compareFile == "-" && importsInput)
    return Invalid("--compare and --import cannot both be -");
  if (pathGiven && importing) return Invalid("PATH and --import are two reads: give one");
  // With the check before, a run without a window has either PATH or imports, never both.
  if (headless && !pathGiven && !importing)
    return Invalid("--report, --export, --compare, --top and --kinds need PATH or --import");
  // Without PATH the run has only imports here, which are loaded from files already written, not
  // read from the disk.
  if (headless && !pathGiven && c.ExcludesGiven())
    return Invalid("--exclude, --exclude-from and --exclude-caches go with a read of PATH");
  if (c.reportFile == "-" && c.exportFile == "-") return Invalid("--report and --export cannot both be -");
  // The conditions count as 0 or 1, so --top 5 with --kinds gives 2 and is refused.
  if ((c.largestFiles != 0) + c.fileKinds + comparing > 1)
    return Invalid("--top, --kinds and --compare all write to standard output: give one");
  if (listing && (c.reportFile == "-" || c.exportFile == "-"))
    return Invalid("--top and --kinds write to standard output: --report and --export cannot be -");
  // Set only after every check has passed; until then the kind is still Window.
  if (headless) c.kind = CommandKind::Headless;
  return c;
}

// The text repeats facts kept elsewhere: the option names of ParseCommandLine, the default scope
// and the ExitStatus numbers. A change to any of them has to be made here too.
std::string UsageText() {
  return "Usage: moltaru [PATH]\n"
         "       moltaru --import FILE [--import FILE ...]\n"
         "       moltaru --report FILE [--csv] [--full-paths] [--scope current|below|drive]\n"
         "               [--dir REL] PATH\n"
         "       moltaru --export FILE PATH\n"
         "       moltaru --import FILE [--report FILE ...] [--export FILE]\n"
         "       moltaru --compare EARLIER [--csv] [--min-change BYTES] [--dir REL]\n"
         "               [--export FILE] PATH | --import FILE\n"
         "       moltaru --top N [--csv] [--dir REL] PATH\n"
         "       moltaru --kinds [--csv] [--dir REL] PATH\n"
         "\n"
         "Shows where the space of a drive or a folder goes.\n"
         "\n"
         "  PATH                 read this drive or folder at once\n"
         "  --import FILE        load a read saved in the ncdu JSON export format\n"
         "                       (plain, zstd or gzip); - reads standard input, and\n"
         "                       a FIFO is waited on until its writer comes; the\n"
         "                       window names FILE and the time the export gives\n"
         "                       for its read where the drive's usage stands;\n"
         "                       given more than once, the reads stand side by\n"
         "                       side under one top, each named by its file\n"
         "  --report FILE        write the text report without a window; - is\n"
         "                       standard output\n"
         "  --csv                the report, the changes, the files or the kinds as\n"
         "                       CSV instead of plain columns\n"
         "  --full-paths         one line per entry with its full path\n"
         "  --scope SCOPE        current: the top directory alone; below: it and\n"
         "                       every directory below; drive: everything (default)\n"
         "  --dir REL            the report's current directory, the one to compare,\n"
         "                       or where --top and --kinds look: REL, a directory\n"
         "                       of the read relative to its top (default: the top)\n"
         "  --export FILE        write the read in the ncdu JSON export format\n"
         "                       without a window; - is standard output\n"
         "  --compare EARLIER    write what changed since the earlier read EARLIER\n"
         "                       (an export, as --import takes) to standard output:\n"
         "                       every directory and file whose size changed, that\n"
         "                       is new or gone, largest change first, then the\n"
         "                       totals; - reads EARLIER from standard input\n"
         "  --min-change BYTES   leave out changes smaller than BYTES either way\n"
         "  --top N              write the N largest files to standard output, one\n"
         "                       a line: size and full path, the largest first\n"
         "  --kinds              write the files' kinds to standard output, one a\n"
         "                       line: extension, count, size and share, the\n"
         "                       largest first\n"
         "  --exclude PATTERN    list entries whose path matches PATTERN without\n"
         "                       reading them (may be given more than once)\n"
         "  --exclude-from FILE  the same for each line of FILE\n"
         "  --exclude-caches     the same for directories with a CACHEDIR.TAG\n"
         "  --help               show this text\n"
         "  --version            show the version\n"
         "\n"
         "The other choices of the report and the comparison (sizes or occupancy\n"
         "among them) come from the settings file, which runs without a window\n"
         "never write. They exit with 0, or with 1 and the\n"
         "failure on standard error; a wrong option, or a --dir that is no\n"
         "directory of the read, exits with 2. A read of PATH that could not\n"
         "read some directories writes what it could, names them on standard\n"
         "error and exits with 3. The exclude options replace, for this run,\n"
         "the patterns saved in the settings file.\n";
}

// MOLTARU_VERSION must be a macro for a string literal, as it is joined to its neighbours at
// compile time.
std::string VersionText() { return "moltaru " MOLTARU_VERSION "\n"; }
