// What the selected records export to: the Tollvue CSV (the window's Save),
// the usage-statement CSV that expense tools import, and a printed report.
// Each streams the records from the ledger in the order asked for.
#pragma once

#include <QDate>
#include <QString>

#include <string>

#include "ledger/ledger_queries.h"

class NameBook;
class QPagedPaintDevice;

// The records to export: a selection in an order, named by a book.
struct RecordStream {
    LedgerQueries* queries = nullptr;
    RecordSelection selection;
    RecordSort sort;
    const NameBook* names = nullptr;
};

// Each builds the whole file's bytes; false with the database's reason.
// The bytes of the window's Save for these records, in this order.
bool TollvueCsvBytes(const RecordStream& records, std::string& bytes, std::string& error);
// The usage-statement layout: code page 932, CR LF, fifteen fields (today's
// layout) or thirteen (the one before the rebate's fields). The card holds
// one date and time per record, so both the start and the end carry it;
// fields the card does not hold stay empty.
enum class StatementLayout { Current, Thirteen };
bool StatementCsvBytes(const RecordStream& records, StatementLayout layout, std::string& bytes, std::string& error);
bool StatementCsvBytes(const RecordStream& records, std::string& bytes, std::string& error);
bool Statement13CsvBytes(const RecordStream& records, std::string& bytes, std::string& error);
// Every stored field, for spreadsheets: UTF-8 with a byte order mark, CR LF.
bool LedgerCsvBytes(const RecordStream& records, std::string& bytes, std::string& error);
// 業務, 私用, or "".
QString UseText(RecordUse use);

struct ReportHeading {
    QString period;   // "2026-10-01 〜 2026-10-31", or "全期間"
    QString vehicle;  // "" for every vehicle
    QString claimant;  // [claim] name= and section= of tollvue.conf
    QString section;
    QDate made;  // invalid: today
};

// Paints the claim report: its title, the period, the vehicle in full, the
// claimant, the date made, the records in date order with use and purpose
// (text wrapped, never cut), a subtotal per month and per use, the total,
// and "n / N" on every page; on a PDF writer or a printer. False when the
// device cannot be painted on or the ledger failed.
bool PaintReport(QPagedPaintDevice& device, const RecordStream& records, const ReportHeading& heading,
                 std::string& error);
bool ReportPdfBytes(const RecordStream& records, const ReportHeading& heading, std::string& bytes, std::string& error);

// Writes bytes to path whole or not at all, under the main window's Save
// rules (only a regular file, or a link to one, that could be written in
// place; its mode kept). false with the reason in the user's language.
bool WriteExportFile(const std::string& path, const std::string& bytes, bool japanese, std::string& error);
