// The ledger window: Records, Months and Roads tabs over one table model,
// the count and total of what is shown always in view, and the exports.
#pragma once

#include <QMainWindow>

#include <memory>

#include "ledger_ui/ledger_exports.h"
#include "ledger_ui/ledger_source.h"
#include "ledger_ui/ledger_summary.h"
#include "ledger_ui/ledger_table_model.h"

class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTabWidget;
class QTableView;

class LedgerWindow : public QMainWindow {
    Q_OBJECT
public:
    // Shows the ledger of source, named by names.
    LedgerWindow(LedgerSource source, std::unique_ptr<NameBook> names, QWidget* parent = nullptr);

    LedgerTableModel& Model() { return m_model; }
    // The shown records, in the shown order, as the exports take them.
    RecordStream ShownRecords() const;
    // Shows the records of a month ("YYYY-MM") on the Records tab.
    void ShowMonth(const QString& yearMonth);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QWidget* MakeRecordsPage();
    QWidget* MakeMonthsPage();
    QWidget* MakeRoadsPage();
    void MakeActions();
    void SetPeriod(const QDate& from, const QDate& to);
    void ApplyFilter();
    void Refresh();
    void RefreshTab();
    void LoadVehicles();
    void RefreshMonths();
    void RefreshRoads();
    ReportHeading Heading() const;
    void Failed(const std::string& error);
    void ExportTollvueCsv();
    void ExportStatementCsv();
    void ExportPdf();
    void Print();
    void SaveExport(const QString& caption, const QString& suggested, const QString& filter,
                    bool (*make)(const RecordStream&, std::string&, std::string&));
    bool WriteFile(const QString& path, const std::string& bytes);
    QString AskFile(const QString& caption, const QString& suggested, const QString& filter);

    LedgerSource m_source;
    std::unique_ptr<NameBook> m_names;
    LedgerTableModel m_model;
    QTabWidget* m_tabs = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_vehicle = nullptr;
    QLabel* m_vehicleLabel = nullptr;
    QTableView* m_records = nullptr;
    QLabel* m_total = nullptr;
    QStandardItemModel* m_monthModel = nullptr;
    QTableView* m_months = nullptr;
    QChartView* m_chart = nullptr;
    QStandardItemModel* m_entryModel = nullptr;
    QStandardItemModel* m_exitModel = nullptr;
    bool m_settingPeriod = false;
    bool m_totalsStale = true;
    bool m_painted = false;  // the records' first rows are on the screen
};

// The program's frog, from the icon theme or the copy built in.
QIcon LedgerWindowIcon();
