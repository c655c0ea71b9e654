// The progress dialog around a read:
//   ShowProgress(this); result = ReadDrive(drive, ReadProgressForUi()); CloseProgress();
#pragma once

#include <QPointer>
#include <QString>

#include "scan/qt/TFormProcessing.h"
#include "scan/reader.h"

class QWidget;

// The dialog of the read in progress, or none.
extern QPointer<TFormProcessing> FormProcessing;

// Clears CancelRequested and shows a new dialog owned by `owner`, label empty.
void ShowProgress(QWidget* owner);
// Shows `text` in the label and repaints at once; brings the dialog to the
// front while the application is the active one.
void UpdateProgress(const QString& text);
// Shows the counts and the time since ShowProgress under the path, unless
// they were shown less than a tenth of a second ago; the next repaint shows
// them.
void UpdateProgressCounts(const ReadCounts& counts);
// Closes the dialog, which deletes itself, and forgets its Cancel.
void CloseProgress();

// What a read on the UI thread reports to: UpdateProgress with the path,
// UpdateProgressCounts, and the pending events handled at every update and
// between them.
ReadProgress ReadProgressForUi();
