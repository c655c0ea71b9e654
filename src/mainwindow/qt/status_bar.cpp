/*
 * Fills two text panels from the current node: the left with its path and remarks, the right with
 * its file and directory counts. A change of the current node or of the document's contents runs
 * UpdateStatusBar, which measures the right panel, fits both through FitPanels and then sets the
 * texts. The measured width is kept between updates, so FitPanels can also run alone.
 */
#include "mainwindow/qt/status_bar.h"

#include <QFontMetrics>

#include "document/qt/document_events.h"
#include "mainwindow/qt/status_panels.h"
#include "mainwindow/read_origin_text.h"
#include "mainwindow/status_text.h"
#include "model/display_text.h"
#include "model/node.h"
#include "ui/qt/window_state.h"

namespace {
QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
}  // namespace

StatusBar::StatusBar(QWidget* client, WindowState& state, DocumentEvents& document)
    : QObject(client->window()), state_(state), document_(document), StatusBar1_(new StatusPanels(client)) {
  StatusBar1_->setToolTip(QStringLiteral("現ﾃﾞｨﾚｸﾄﾘ,ﾃﾞｨﾚｸﾄﾘ･ﾌｧｲﾙ数"));
  StatusBar1_->SetPanelText(0, QStringLiteral("現ﾃﾞｨﾚｸﾄﾘ"));
  StatusBar1_->SetPanelText(1, QStringLiteral("ﾃﾞｨﾚｸﾄﾘ情報"));
  // An emptied tree leaves the last texts standing.
  connect(&state_, &WindowState::currentNodeChanged, this, &StatusBar::UpdateStatusBar);
  connect(&document, &DocumentEvents::contentsChanged, this, &StatusBar::UpdateStatusBar);
}

// Changes the font only; the counts panel is measured in it at the next UpdateStatusBar.
void StatusBar::SetListFont(const QFont& font) { StatusBar1_->setFont(font); }

void StatusBar::UpdateStatusBar() {
  const s_flinfo* current = state_.CurrentNode();
  if (current == nullptr) return;
  const QFontMetrics metrics(StatusBar1_->font());
  // A sample text, not the actual counts, sets the width, so the panel does not change size as the
  // numbers do.
  StatusInfoWidth_ = metrics.horizontalAdvance(Text(StatusCountsSample())) + kStatusInfoMargin;
  FitPanels();
  std::string path = OneLineText(StatusPathText(NodeFullPath(current, true)));
  // Below a group: where the read of this directory came from.
  if (const GroupRead* read = document_.Doc().GroupReadOf(current))
    path += "  (" + OneLineText(ReadOriginText(read->rootPath, read->timestamp)) + ")";
  // While compared: the earlier read's time and how the directory changed.
  const Comparison& earlier = document_.Doc().Earlier();
  if (earlier.Active())
    path +=
        "  " + ComparisonStatusText(earlier.Timestamp(), DirectoryChanges(earlier, current).Change(current));
  StatusBar1_->SetPanelText(0, Text(path));
  const EntryCounts counts = document_.Doc().Counts(current);
  StatusBar1_->SetPanelText(1, Text(StatusCountsText(counts.files, counts.dirs)));
}

void StatusBar::ClearStatusBar() {
  StatusBar1_->SetPanelText(0, QString());
  StatusBar1_->SetPanelText(1, QString());
}

void StatusBar::FitPanels() {
  // StatusInfoWidth_ is 0 until the first update, which gives the path panel the whole parent
  // width. With a parent of 800 and a measured 250 it gets 550.
  StatusBar1_->SetFirstPanelWidth(StatusBar1_->parentWidget()->width() - StatusInfoWidth_);
}
