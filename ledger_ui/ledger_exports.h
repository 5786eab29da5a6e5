// What the shown records export to: the Tollvue CSV (the window's Save), the
// usage-statement CSV that expense tools import, and a printed report.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

#include "ledger_ui/ledger_summary.h"

class QPagedPaintDevice;

// The bytes of the window's Save for these records, in this order.
std::string TollvueCsvBytes(const ShownRows& rows);

// The usage-statement layout: code page 932, CR LF, thirteen fields. The
// card holds one date and time per record, so both the start and the end
// carry it; fields the card does not hold stay empty.
std::string StatementCsvBytes(const ShownRows& rows);

struct ReportHeading {
    QString period;   // "2026-10-01 〜 2026-10-31", or "全期間"
    QString vehicle;  // "" for every vehicle
};

inline constexpr int kReportRowsPerPage = 40;
int ReportPageCount(std::size_t rows);

// Paints the report, one page per 40 records and the total after the last,
// on a PDF writer or a printer. False when the device cannot be painted on.
bool PaintReport(QPagedPaintDevice& device, const ShownRows& rows, const ReportHeading& heading);

// Whole or not at all: a new file beside the old one, renamed into place.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error);
bool WriteReportPdf(const QString& path, const ShownRows& rows, const ReportHeading& heading, QString* error);
