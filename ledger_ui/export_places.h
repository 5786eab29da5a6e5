// Where the window's export dialogs open and what they suggest: the user's
// documents folder the first time, the last folder used after that; a name
// that says what the file is and which period it holds.
#pragma once

#include <QDate>
#include <QString>

// "2026-10" for a whole month, "2026-10-01_2026-12-31" for another period,
// "2026-09_2026-11" (the ledger's months) without one, "" when empty.
QString PeriodName(const QDate& from, const QDate& to, const QDate& firstRecord, const QDate& lastRecord);
// "利用明細_2026-10.csv"
QString ExportFileName(const QString& what, const QString& period, const QString& suffix);

// The folder to open, and the one to remember after a save.
QString ExportFolder();
void RememberExportFolder(const QString& savedFile);
