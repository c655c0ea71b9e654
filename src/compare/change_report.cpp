/*
 * Turns a finished list of changes into text, keeping the order the list already has. One header
 * is followed by a line per entry and a total line, all through WriteLine, so that columns and
 * missing figures are treated alike; the plain form closes with the counts by state.
 */
#include "compare/change_report.h"

#include <ctime>
#include <string_view>

#include "export/report_writer.h"

namespace {

constexpr size_t kFigureWidth = 15;
// Must be at least as long as the longest state text, since WriteLine subtracts that length from
// it unsigned. "replaced" has 8 characters, which leaves 2 spaces before the path.
constexpr size_t kStateWidth = 10;
constexpr std::string_view kNoFigure = "-";

std::string_view StateText(ChangeState state) {
  switch (state) {
    case ChangeState::Changed: return "changed";
    case ChangeState::New: return "new";
    case ChangeState::Gone: return "gone";
    case ChangeState::Replaced: return "replaced";
  }
  return {};
}

// "2027-01-02 07:30:00 UTC"; empty without a time.
std::string TimestampText(int64_t seconds) {
  if (seconds == 0) return {};
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  // A time that cannot be converted is treated like no time: the header then leaves out "as read
  // at".
  if (gmtime_r(&t, &utc) == nullptr) return {};
  char text[64];
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc) == 0) return {};
  return text;
}

std::string PaddedLeft(std::string text, size_t width) {
  // "+12,345" gets 8 spaces in a column of 15. A longer text is kept whole and pushes the rest of
  // its line right, so no digit is lost.
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string ReadFigure(const EntryChange& c, bool earlier, const LocaleFormat& locale, bool csv) {
  const bool missing = earlier ? c.state == ChangeState::New : c.state == ChangeState::Gone;
  // The entry did not exist in that read. Its figure is stored as 0, so it is marked here to keep
  // it apart from an entry that existed with size 0.
  if (missing) return csv ? std::string() : std::string(kNoFigure);
  const int64_t figure = earlier ? c.earlier : c.present;
  return csv ? std::to_string(figure) : GroupedNumber(figure, 0, locale);
}

void WriteLine(std::ostream& out, const EntryChange& c, std::string_view state, bool csv,
               const LocaleFormat& locale) {
  if (csv) {
    // Numbers stay ungrouped in CSV: a comma as group separator would split these unquoted fields.
    // A minus comes with the number itself, a plus has to be added.
    out << (c.change > 0 ? "+" : "") << c.change << ',' << ReadFigure(c, true, locale, true) << ','
        << ReadFigure(c, false, locale, true) << ',' << CsvField(state) << ',' << CsvField(c.path) << '\n';
    return;
  }
  out << PaddedLeft(SignedChangeText(c.change, locale), kFigureWidth) << ' '
      << PaddedLeft(ReadFigure(c, true, locale, false), kFigureWidth) << ' '
      << PaddedLeft(ReadFigure(c, false, locale, false), kFigureWidth) << "  " << state
      << std::string(kStateWidth - state.size(), ' ') << c.path << '\n';
}

}  // namespace

std::string SignedChangeText(int64_t change, const LocaleFormat& locale) {
  return (change > 0 ? "+" : "") + GroupedNumber(change, 0, locale);
}

void WriteChangeReport(std::ostream& out, const ChangeList& list, const EarlierReadInfo& earlier, bool csv,
                       const LocaleFormat& locale) {
  const std::string when = TimestampText(earlier.timestamp);
  if (csv) {
    out << "\"Change\",\"Earlier\",\"Present\",\"State\",\"Path\"\n";
  } else {
    out << "Changes since " << earlier.rootName << (when.empty() ? "" : " as read at " + when) << '\n'
        << PaddedLeft("Change", kFigureWidth) << ' ' << PaddedLeft("Earlier", kFigureWidth) << ' '
        << PaddedLeft("Present", kFigureWidth) << "  State     Path\n";
  }
  for (const EntryChange& c : list.entries) WriteLine(out, c, StateText(c.state), csv, locale);
  // The total keeps its own state for the figures while "total" is printed in its place; when the
  // earlier read had no such directory, its Earlier column shows "-".
  WriteLine(out, list.total, "total", csv, locale);
  if (!csv) {
    out << list.changedCount << " changed, " << list.newCount << " new, " << list.goneCount << " gone, "
        << list.replacedCount << " replaced by another kind\n";
  }
}
