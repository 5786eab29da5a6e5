// The ledger window: Records, Months and Roads tabs over one paged table
// model, the count and total of what is shown always in view; marking,
// naming, deleting and importing on a ledger file of this PC; the exports;
// and help. It follows the ledger and the database as other programs
// change them.
#pragma once

#include <QMainWindow>

#include <memory>

#include "ledger/record_marks.h"
#include "ledger_ui/ledger_exports.h"
#include "ledger_ui/ledger_source.h"
#include "ledger_ui/ledger_summary.h"
#include "ledger_ui/ledger_table_model.h"

class LedgerWatch;
class QAction;
class QChartView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTextBrowser;

class LedgerWindow : public QMainWindow {
    Q_OBJECT
public:
    // Shows the ledger of source, named by names.
    LedgerWindow(LedgerSource source, std::unique_ptr<NameBook> names, QWidget* parent = nullptr);
    ~LedgerWindow() override;

    LedgerTableModel& Model() { return m_model; }
    // The shown records, in the shown order, as the exports take them.
    RecordStream ShownRecords() const;
    // Shows the records of a month ("YYYY-MM") on the Records tab.
    void ShowMonth(const QString& yearMonth);
    // Marks the selected records; false when nothing was selected or the
    // ledger refused (the window says why).
    bool MarkSelected(const MarkChange& change);
    // Names a place in the data folder's database; the reason when refused.
    QString NamePlaceAs(const PlaceCode& place, const QString& route, const QString& gate);
    // Adds saved lists, as the import button does, and says what came of it.
    QString ImportLists(const QStringList& files);
    // Reads the ledger and the names again (what a change notice does).
    void ReloadLedger();
    void ReloadNames();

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
    void LoadSpan();
    void RefreshMonths();
    void RefreshRoads();
    void UpdateActions();
    ReportHeading Heading() const;
    void Failed(const std::string& error);
    std::vector<KeptRecord> SelectedRecords() const;
    void EditMarks();
    void DeleteSelected();
    void NameSelected(bool exit);
    void NameRoadOf(QTableView* view);
    void Import();
    void ShowHelp();
    QString PeriodForNames() const;
    void SaveExport(const QString& caption, const QString& what, const QString& suffix, const QString& filter,
                    bool (*make)(const RecordStream&, std::string&, std::string&));
    void ExportPdf();
    void Print();
    bool WriteFile(const QString& path, const std::string& bytes);
    QString AskFile(const QString& caption, const QString& suggested, const QString& filter);
    bool Editable() const { return m_source.file != nullptr; }

    LedgerSource m_source;
    std::unique_ptr<NameBook> m_names;
    LedgerTableModel m_model;
    LedgerWatch* m_watch = nullptr;
    QTabWidget* m_tabs = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_use = nullptr;
    QCheckBox* m_withHidden = nullptr;
    QComboBox* m_vehicle = nullptr;
    QLabel* m_vehicleLabel = nullptr;
    QStackedWidget* m_recordsStack = nullptr;
    QLabel* m_empty = nullptr;
    QTableView* m_records = nullptr;
    QLabel* m_total = nullptr;
    QStandardItemModel* m_monthModel = nullptr;
    QStandardItemModel* m_useModel = nullptr;
    QTableView* m_months = nullptr;
    QChartView* m_chart = nullptr;
    QStandardItemModel* m_entryModel = nullptr;
    QStandardItemModel* m_exitModel = nullptr;
    QAction* m_markAction = nullptr;
    QAction* m_nameEntryAction = nullptr;
    QAction* m_nameExitAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QAction* m_importAction = nullptr;
    QDialog* m_help = nullptr;
    QDate m_firstRecord;
    QDate m_lastRecord;
    bool m_settingPeriod = false;
    bool m_totalsStale = true;
    bool m_painted = false;  // the records' first rows are on the screen
};

// The program's frog, from the icon theme or the copy built in.
QIcon LedgerWindowIcon();
// The help shown by F1, in the window's own browser.
QDialog* MakeHelpWindow(QWidget* parent);
