#include "ledger_ui/ledger_window.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QValueAxis>

namespace {

// The date edits show this day as "no bound": the card's years start at 2000.
const QDate kNoBound(1999, 12, 31);

QDate Bound(const QDateEdit* edit) { return edit->date() == kNoBound ? QDate() : edit->date(); }

QDateEdit* MakeDateEdit(const QString& name) {
    auto* edit = new QDateEdit;
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    edit->setMinimumDate(kNoBound);
    edit->setMaximumDate(QDate(2099, 12, 31));
    edit->setSpecialValueText(QStringLiteral("指定なし"));
    edit->setDate(kNoBound);
    return edit;
}

QPushButton* MakeButton(const QString& text, const QString& name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QStandardItem* NumberItem(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setEditable(false);
    return item;
}

QStandardItem* TextItem(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

QTableView* MakeTable(QAbstractItemModel* model, const QString& name) {
    auto* view = new QTableView;
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->setAlternatingRowColors(true);
    return view;
}

void FillRoads(QStandardItemModel* model, const std::vector<ShownTotal>& totals, const QString& title) {
    // Rows only: the columns, and how the view sizes them, stay.
    model->setRowCount(0);
    model->setHorizontalHeaderLabels({title, QStringLiteral("件数"), QStringLiteral("合計")});
    for (const ShownTotal& total : totals) {
        model->appendRow({TextItem(QStringLiteral("%1 (%2)").arg(total.name, total.key)), NumberItem(QString::number(total.count)),
                          NumberItem(FormatYen(total.fee))});
    }
}

}  // namespace

QIcon LedgerWindowIcon() { return QIcon::fromTheme(QStringLiteral("tollvue"), QIcon(QStringLiteral(":/icons/tollvue.png"))); }

LedgerWindow::LedgerWindow(LedgerSource source, std::unique_ptr<NameBook> names, QWidget* parent)
    : QMainWindow(parent), m_source(std::move(source)), m_names(std::move(names)) {
    setWindowTitle(QStringLiteral("Tollvue 利用台帳 — %1").arg(QString::fromStdString(m_source.where)));
    setWindowIcon(LedgerWindowIcon());

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(MakeRecordsPage(), QStringLiteral("利用履歴"));
    m_tabs->addTab(MakeMonthsPage(), QStringLiteral("月別"));
    m_tabs->addTab(MakeRoadsPage(), QStringLiteral("路線別"));
    setCentralWidget(m_tabs);

    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("total"));
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    statusBar()->addPermanentWidget(m_total);
    MakeActions();

    connect(&m_model, &LedgerTableModel::ShownChanged, this, &LedgerWindow::Refresh);
    connect(&m_model, &LedgerTableModel::CountWanted, this, [this] {
        if (m_painted) QTimer::singleShot(0, &m_model, &LedgerTableModel::CountNow);
    });
    m_vehicle->addItem(QStringLiteral("すべての車両"), QVariant());
    m_vehicle->setVisible(false);
    m_vehicleLabel->setVisible(false);
    m_records->setColumnHidden(LedgerTableModel::Vehicle, true);
    connect(m_tabs, &QTabWidget::currentChanged, this, &LedgerWindow::RefreshTab);
    m_model.SetSource(m_source.queries.get(), m_names.get());
    m_records->resizeColumnsToContents();
    // Counting and the vehicles need a look at every record: they wait for
    // the first rows on the screen.
    m_records->viewport()->installEventFilter(this);
    resize(1000, 640);
}

bool LedgerWindow::eventFilter(QObject* object, QEvent* event) {
    if (!m_painted && event->type() == QEvent::Paint && object == m_records->viewport()) {
        m_painted = true;
        QTimer::singleShot(0, this, [this] {
            m_model.CountNow();
            LoadVehicles();
        });
    }
    return QMainWindow::eventFilter(object, event);
}

void LedgerWindow::LoadVehicles() {
    std::vector<std::string> vehicles;
    if (m_source.queries && !m_source.queries->Vehicles(vehicles)) Failed(m_source.queries->Error());
    const QVariant current = m_vehicle->currentData();
    const QSignalBlocker quiet(m_vehicle);
    while (m_vehicle->count() > 1) m_vehicle->removeItem(1);
    for (const std::string& name : vehicles) {
        const QString vehicle = QString::fromStdString(name);
        m_vehicle->addItem(vehicle.isEmpty() ? QStringLiteral("(車両名なし)") : vehicle, vehicle);
    }
    const int at = current.isValid() ? m_vehicle->findData(current) : 0;
    m_vehicle->setCurrentIndex(at < 0 ? 0 : at);
    // Only a ledger of several vehicles has a choice to make.
    m_vehicle->setVisible(vehicles.size() > 1);
    m_vehicleLabel->setVisible(vehicles.size() > 1);
    m_records->setColumnHidden(LedgerTableModel::Vehicle, vehicles.size() <= 1);
}

QWidget* LedgerWindow::MakeRecordsPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    auto* period = new QHBoxLayout;
    m_from = MakeDateEdit(QStringLiteral("fromDate"));
    m_to = MakeDateEdit(QStringLiteral("toDate"));
    period->addWidget(new QLabel(QStringLiteral("期間")));
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral("〜")));
    period->addWidget(m_to);
    struct Quick {
        const char* text;
        const char* name;
        std::pair<QDate, QDate> (*period)(const QDate&);
    };
    static const Quick kQuick[] = {
        {"今月", "thisMonth", ThisMonth}, {"先月", "lastMonth", LastMonth}, {"今年", "thisYear", ThisYear}};
    for (const Quick& quick : kQuick) {
        QPushButton* button = MakeButton(QString::fromUtf8(quick.text), QString::fromUtf8(quick.name));
        const auto periodOf = quick.period;
        connect(button, &QPushButton::clicked, this, [this, periodOf] {
            const auto [from, to] = periodOf(QDate::currentDate());
            SetPeriod(from, to);
        });
        period->addWidget(button);
    }
    QPushButton* all = MakeButton(QStringLiteral("全期間"), QStringLiteral("allPeriods"));
    connect(all, &QPushButton::clicked, this, [this] { SetPeriod(QDate(), QDate()); });
    period->addWidget(all);
    period->addStretch();
    layout->addLayout(period);

    auto* search = new QHBoxLayout;
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("路線・料金所の名前または番号"));
    m_search->setClearButtonEnabled(true);
    search->addWidget(new QLabel(QStringLiteral("検索")));
    search->addWidget(m_search, 1);
    m_vehicleLabel = new QLabel(QStringLiteral("車両"));
    m_vehicle = new QComboBox;
    m_vehicle->setObjectName(QStringLiteral("vehicle"));
    search->addWidget(m_vehicleLabel);
    search->addWidget(m_vehicle);
    layout->addLayout(search);

    m_records = MakeTable(&m_model, QStringLiteral("records"));
    m_records->setSortingEnabled(true);
    m_records->horizontalHeader()->setSortIndicatorShown(true);
    m_records->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The fee stays beside the names, not at the window's far edge.
    m_records->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(m_records, 1);

    connect(m_from, &QDateEdit::dateChanged, this, [this] { if (!m_settingPeriod) ApplyFilter(); });
    connect(m_to, &QDateEdit::dateChanged, this, [this] { if (!m_settingPeriod) ApplyFilter(); });
    connect(m_search, &QLineEdit::textChanged, this, &LedgerWindow::ApplyFilter);
    connect(m_vehicle, &QComboBox::currentIndexChanged, this, &LedgerWindow::ApplyFilter);
    return page;
}

QWidget* LedgerWindow::MakeMonthsPage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    m_monthModel = new QStandardItemModel(0, 3, this);
    m_months = MakeTable(m_monthModel, QStringLiteral("months"));
    m_months->setMinimumWidth(300);
    m_months->horizontalHeader()->setStretchLastSection(true);
    connect(m_months, &QTableView::clicked, this, [this](const QModelIndex& index) {
        ShowMonth(m_monthModel->item(index.row(), 0)->text());
    });
    layout->addWidget(m_months);

    m_chart = new QChartView;
    m_chart->setObjectName(QStringLiteral("monthChart"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(m_chart, 1);
    return page;
}

QWidget* LedgerWindow::MakeRoadsPage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    m_entryModel = new QStandardItemModel(0, 3, this);
    m_exitModel = new QStandardItemModel(0, 3, this);
    const struct {
        QStandardItemModel* model;
        const char* title;
        const char* name;
    } kSides[] = {{m_entryModel, "入口路線別", "entryRoads"}, {m_exitModel, "出口路線別", "exitRoads"}};
    for (const auto& side : kSides) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(QString::fromUtf8(side.title)));
        QTableView* view = MakeTable(side.model, QString::fromUtf8(side.name));
        view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        column->addWidget(view);
        layout->addLayout(column);
    }
    return page;
}

void LedgerWindow::MakeActions() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QMenu* exports = menuBar()->addMenu(QStringLiteral("エクスポート(&E)"));
    QToolBar* bar = addToolBar(QStringLiteral("エクスポート"));
    bar->setObjectName(QStringLiteral("exportBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct {
        const char* text;
        const char* name;
        void (LedgerWindow::*run)();
    } kExports[] = {
        {"Tollvue CSV(&T)...", "exportTollvue", &LedgerWindow::ExportTollvueCsv},
        {"利用明細 CSV(&S)...", "exportStatement", &LedgerWindow::ExportStatementCsv},
        {"PDF(&P)...", "exportPdf", &LedgerWindow::ExportPdf},
    };
    for (const auto& item : kExports) {
        QAction* action = exports->addAction(QString::fromUtf8(item.text));
        action->setObjectName(QString::fromUtf8(item.name));
        connect(action, &QAction::triggered, this, item.run);
        bar->addAction(action);
    }
    QAction* print = file->addAction(QStringLiteral("印刷(&P)..."));
    print->setObjectName(QStringLiteral("print"));
    print->setShortcut(QKeySequence::Print);
    connect(print, &QAction::triggered, this, &LedgerWindow::Print);
    bar->addAction(print);
    file->addSeparator();
    QAction* close = file->addAction(QStringLiteral("閉じる(&C)"));
    close->setShortcut(QKeySequence::Close);
    connect(close, &QAction::triggered, this, &QWidget::close);
}

void LedgerWindow::SetPeriod(const QDate& from, const QDate& to) {
    m_settingPeriod = true;
    m_from->setDate(from.isValid() ? from : kNoBound);
    m_to->setDate(to.isValid() ? to : kNoBound);
    m_settingPeriod = false;
    ApplyFilter();
}

void LedgerWindow::ShowMonth(const QString& yearMonth) {
    const auto [from, to] = MonthOf(yearMonth);
    if (!from.isValid()) return;
    SetPeriod(from, to);
    m_tabs->setCurrentIndex(0);
}

void LedgerWindow::ApplyFilter() {
    LedgerFilter filter;
    filter.from = Bound(m_from);
    filter.to = Bound(m_to);
    filter.text = m_search->text();
    const QVariant vehicle = m_vehicle->currentData();
    if (vehicle.isValid()) filter.vehicle = vehicle.toString();
    m_model.SetFilter(filter);
}

void LedgerWindow::Failed(const std::string& error) {
    statusBar()->showMessage(QStringLiteral("台帳を読めません: %1").arg(QString::fromStdString(error)));
}

RecordStream LedgerWindow::ShownRecords() const {
    return {m_source.queries.get(), m_model.Selection(), m_model.Order(), m_names.get()};
}

void LedgerWindow::Refresh() {
    if (!m_model.Error().empty()) Failed(m_model.Error());
    const LedgerTotal& total = m_model.ShownTotal();
    if (m_model.Counted()) {
        m_total->setText(QStringLiteral("表示 %1 件 / 全 %2 件　合計 %3")
                             .arg(FormatNumber(total.count), FormatNumber(m_model.LedgerWhole().count), FormatYen(total.fee)));
    } else {
        m_total->setText(QStringLiteral("表示 %1 件以上　数えています…").arg(FormatNumber(total.count)));
    }
    // The other tabs' totals are counted when they are looked at.
    m_totalsStale = true;
    RefreshTab();
}

void LedgerWindow::RefreshTab() {
    if (!m_totalsStale || m_tabs->currentIndex() == 0) return;
    m_totalsStale = false;
    RefreshMonths();
    RefreshRoads();
}

void LedgerWindow::RefreshMonths() {
    std::vector<ShownTotal> months;
    if (m_source.queries && !NamedTotals(*m_source.queries, m_model.Selection(), TotalsBy::Month, *m_names, months)) {
        Failed(m_source.queries->Error());
    }
    m_monthModel->setRowCount(0);
    m_monthModel->setHorizontalHeaderLabels({QStringLiteral("月"), QStringLiteral("件数"), QStringLiteral("合計")});
    auto* set = new QBarSet(QStringLiteral("合計 (円)"));
    QStringList categories;
    qint64 highest = 0;
    for (const ShownTotal& month : months) {
        m_monthModel->appendRow(
            {TextItem(month.key), NumberItem(QString::number(month.count)), NumberItem(FormatYen(month.fee))});
        set->append(static_cast<qreal>(month.fee));
        categories << month.key;
        highest = std::max(highest, month.fee);
    }
    m_months->resizeColumnsToContents();

    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    connect(set, &QBarSet::clicked, this, [this, categories](int index) {
        if (index >= 0 && index < categories.size()) ShowMonth(categories.at(index));
    });
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(QStringLiteral("月別の通行料金"));
    chart->legend()->hide();
    auto* months_axis = new QBarCategoryAxis;
    months_axis->append(categories);
    chart->addAxis(months_axis, Qt::AlignBottom);
    series->attachAxis(months_axis);
    auto* yen = new QValueAxis;
    yen->setLabelFormat(QStringLiteral("%d"));
    yen->setTitleText(QStringLiteral("円"));
    yen->setRange(0, highest > 0 ? static_cast<qreal>(highest) * 1.1 : 1000.0);
    yen->applyNiceNumbers();  // round steps, not a fraction of the highest month
    chart->addAxis(yen, Qt::AlignLeft);
    series->attachAxis(yen);
    QChart* old = m_chart->chart();
    m_chart->setChart(chart);
    delete old;
}

void LedgerWindow::RefreshRoads() {
    std::vector<ShownTotal> entry;
    std::vector<ShownTotal> exit;
    if (m_source.queries && (!NamedTotals(*m_source.queries, m_model.Selection(), TotalsBy::EntryRoad, *m_names, entry) ||
                             !NamedTotals(*m_source.queries, m_model.Selection(), TotalsBy::ExitRoad, *m_names, exit))) {
        Failed(m_source.queries->Error());
    }
    FillRoads(m_entryModel, entry, QStringLiteral("入口路線"));
    FillRoads(m_exitModel, exit, QStringLiteral("出口路線"));
}

ReportHeading LedgerWindow::Heading() const {
    const LedgerFilter& filter = m_model.Filter();
    ReportHeading heading;
    if (!filter.from.isValid() && !filter.to.isValid()) {
        heading.period = QStringLiteral("全期間");
    } else {
        heading.period = QStringLiteral("%1 〜 %2")
                             .arg(filter.from.isValid() ? filter.from.toString(Qt::ISODate) : QString(),
                                  filter.to.isValid() ? filter.to.toString(Qt::ISODate) : QString());
    }
    heading.vehicle = filter.vehicle.value_or(QString());
    return heading;
}

QString LedgerWindow::AskFile(const QString& caption, const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(this, caption, suggested, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

bool LedgerWindow::WriteFile(const QString& path, const std::string& bytes) {
    std::string error;
    if (!WriteExportFile(QFile::encodeName(path).toStdString(), bytes, true, error)) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("書き込めませんでした: %1\n%2").arg(path, QString::fromStdString(error)));
        return false;
    }
    statusBar()->showMessage(
        QStringLiteral("%1 件を保存しました: %2").arg(FormatNumber(m_model.ShownTotal().count), path), 8000);
    return true;
}

void LedgerWindow::SaveExport(const QString& caption, const QString& suggested, const QString& filter,
                              bool (*make)(const RecordStream&, std::string&, std::string&)) {
    const QString path = AskFile(caption, suggested, filter);
    if (path.isEmpty()) return;
    std::string bytes;
    std::string error;
    if (!make(ShownRecords(), bytes, error)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("台帳を読めません: %1").arg(QString::fromStdString(error)));
        return;
    }
    WriteFile(path, bytes);
}

void LedgerWindow::ExportTollvueCsv() {
    SaveExport(QStringLiteral("Tollvue CSV に保存"), QStringLiteral("tollvue.csv"), QStringLiteral("CSV (*.csv)"),
               TollvueCsvBytes);
}

void LedgerWindow::ExportStatementCsv() {
    SaveExport(QStringLiteral("利用明細 CSV に保存"), QStringLiteral("meisai.csv"), QStringLiteral("CSV (*.csv)"),
               StatementCsvBytes);
}

void LedgerWindow::ExportPdf() {
    const QString path = AskFile(QStringLiteral("PDF に保存"), QStringLiteral("meisai.pdf"), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return;
    std::string bytes;
    std::string error;
    if (!ReportPdfBytes(ShownRecords(), Heading(), bytes, error)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("書き込めませんでした: %1\n%2").arg(path, QString::fromStdString(error)));
        return;
    }
    WriteFile(path, bytes);
}

void LedgerWindow::Print() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("印刷"));
    if (dialog.exec() != QDialog::Accepted) return;
    std::string error;
    if (!PaintReport(printer, ShownRecords(), Heading(), error)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("印刷できませんでした"));
    }
}
