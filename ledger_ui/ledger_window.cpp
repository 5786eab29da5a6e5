#include "ledger_ui/ledger_window.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <set>

#include "history/file_replace.h"
#include "platform/afx/help_dialog.h"
#include "ledger/ledger_file.h"
#include "ledger/ledger_settings.h"
#include "ledger/record_marks.h"
#include "ledger_ui/export_places.h"
#include "ledger_ui/gate_naming.h"
#include "ledger_ui/ledger_watch.h"
#include "ledger_ui/list_import.h"
#include "ledger_ui/mark_dialog.h"
#include "ledger_ui/month_chart.h"
#include "ledger_ui/name_dialog.h"

namespace {

// The date edits show this day as "no bound": the card's years start at 2000.
const QDate kNoBound(1999, 12, 31);

QDate Bound(const QDateEdit* edit) { return edit->date() == kNoBound ? QDate() : edit->date(); }

QDateEdit* MakeDateEdit(const QString& name) {
    auto* edit = new QDateEdit;
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    // Qt shows the special text only while the date equals the minimum, so kNoBound has to be the
    // minimum itself. It also keeps the user from picking an earlier day.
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
        QStandardItem* road = TextItem(QStringLiteral("%1 (%2)").arg(total.name, total.key));
        road->setData(total.key.toInt(), Qt::UserRole);
        road->setData(total.name, Qt::UserRole + 1);
        model->appendRow({road, NumberItem(FormatNumber(total.count)), NumberItem(FormatYen(total.fee))});
    }
}

QString UseTitle(const QString& key) {
    if (key == QStringLiteral("business")) return QStringLiteral("業務");
    if (key == QStringLiteral("private")) return QStringLiteral("私用");
    return QStringLiteral("指定なし");
}

std::chrono::sys_seconds Now() { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); }

std::string ReadBytes(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

}  // namespace

QIcon LedgerWindowIcon() { return QIcon::fromTheme(QStringLiteral("tollvue"), QIcon(QStringLiteral(":/icons/tollvue.png"))); }

QDialog* MakeHelpWindow(QWidget* parent) {
    QFile file(QStringLiteral(":/help/tollvue-help.html"));
    return MakeHelpDialog(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString(), parent);
}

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
    // A long purpose or note does not push the rest off the window; it shows whole when pointed at.
    for (const int column : {LedgerTableModel::Purpose, LedgerTableModel::Note}) {
        m_records->setColumnWidth(column, std::clamp(m_records->columnWidth(column), 120, 220));
    }
    // Counting and the vehicles need a look at every record: they wait for
    // the first rows on the screen.
    m_records->viewport()->installEventFilter(this);
    connect(m_records->selectionModel(), &QItemSelectionModel::selectionChanged, this, &LedgerWindow::UpdateActions);
    UpdateActions();

    if (m_source.file) {
        m_watch = new LedgerWatch(m_source.file->Handle(), QFile::decodeName(m_source.file->Path().c_str()),
                                  CurrentDatabasePath(), this);
        connect(m_watch, &LedgerWatch::LedgerChanged, this, &LedgerWindow::ReloadLedger);
        connect(m_watch, &LedgerWatch::DatabaseChanged, this, &LedgerWindow::ReloadNames);
    }
    // A small screen (1024×600) gets the whole window, footer and all.
    const QSize available = screen() != nullptr ? screen()->availableSize() : QSize(1024, 600);
    resize(QSize(1000, 640).boundedTo(available - QSize(0, 30)));
}

LedgerWindow::~LedgerWindow() = default;

bool LedgerWindow::eventFilter(QObject* object, QEvent* event) {
    if (!m_painted && event->type() == QEvent::Paint && object == m_records->viewport()) {
        m_painted = true;
        QTimer::singleShot(0, this, [this] {
            m_model.CountNow();
            LoadVehicles();
            LoadSpan();
        });
    }
    // The calendar opens on the ledger's own months, not on "no bound".
    if (event->type() == QEvent::Show && m_lastRecord.isValid()) {
        for (QDateEdit* edit : {m_from, m_to}) {
            if (object == edit->calendarWidget() && edit->date() == kNoBound) {
                const QDate page = edit == m_from ? m_firstRecord : m_lastRecord;
                edit->calendarWidget()->setCurrentPage(page.year(), page.month());
            }
        }
    }
    return QMainWindow::eventFilter(object, event);
}

QWidget* LedgerWindow::MakeRecordsPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);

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
    m_use = new QComboBox;
    m_use->setObjectName(QStringLiteral("useFilter"));
    m_use->addItem(QStringLiteral("すべて"), static_cast<int>(UseFilter::Any));
    m_use->addItem(QStringLiteral("業務"), static_cast<int>(UseFilter::Business));
    m_use->addItem(QStringLiteral("私用"), static_cast<int>(UseFilter::Private));
    m_use->addItem(QStringLiteral("指定なし"), static_cast<int>(UseFilter::Unmarked));
    search->addWidget(new QLabel(QStringLiteral("用途")));
    search->addWidget(m_use);
    m_vehicleLabel = new QLabel(QStringLiteral("車両"));
    m_vehicle = new QComboBox;
    m_vehicle->setObjectName(QStringLiteral("vehicle"));
    search->addWidget(m_vehicleLabel);
    search->addWidget(m_vehicle);
    m_withHidden = new QCheckBox(QStringLiteral("隠した記録も表示"));
    m_withHidden->setObjectName(QStringLiteral("withHidden"));
    search->addWidget(m_withHidden);
    layout->addLayout(search);

    m_recordsStack = new QStackedWidget;
    m_recordsStack->setObjectName(QStringLiteral("recordsStack"));
    m_records = MakeTable(&m_model, QStringLiteral("records"));
    m_records->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_records->setSortingEnabled(true);
    m_records->horizontalHeader()->setSortIndicatorShown(true);
    m_records->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The fee stays beside the names, not at the window's far edge.
    m_records->horizontalHeader()->setStretchLastSection(false);
    m_records->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_records, &QTableView::doubleClicked, this, [this] {
        if (Editable()) EditMarks();
    });
    m_recordsStack->addWidget(m_records);
    m_empty = new QLabel;
    m_empty->setObjectName(QStringLiteral("emptyLedger"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setMargin(24);
    m_empty->setText(QStringLiteral(
        "<p style='font-size:large'><b>まだ記録がありません</b></p>"
        "<p>車載器のカードを Tollvue (メイン ウィンドウ) か tollvue-read で読むと、記録がここに入ります。<br>"
        "メイン ウィンドウで保存した一覧 (CSV) は「取り込み」で加えられます。</p>"
        "<p>記録は読むそばから表示されます。F1 でヘルプを開けます。</p>"));
    m_recordsStack->addWidget(m_empty);
    layout->addWidget(m_recordsStack, 1);

    connect(m_from, &QDateEdit::dateChanged, this, [this] { if (!m_settingPeriod) ApplyFilter(); });
    connect(m_to, &QDateEdit::dateChanged, this, [this] { if (!m_settingPeriod) ApplyFilter(); });
    connect(m_search, &QLineEdit::textChanged, this, &LedgerWindow::ApplyFilter);
    connect(m_use, &QComboBox::currentIndexChanged, this, &LedgerWindow::ApplyFilter);
    connect(m_vehicle, &QComboBox::currentIndexChanged, this, &LedgerWindow::ApplyFilter);
    connect(m_withHidden, &QCheckBox::toggled, this, &LedgerWindow::ApplyFilter);
    for (QDateEdit* edit : {m_from, m_to}) edit->calendarWidget()->installEventFilter(this);
    return page;
}

QWidget* LedgerWindow::MakeMonthsPage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* tables = new QVBoxLayout;
    m_monthModel = new QStandardItemModel(0, 3, this);
    m_months = MakeTable(m_monthModel, QStringLiteral("months"));
    m_months->setMinimumWidth(280);
    m_months->horizontalHeader()->setStretchLastSection(true);
    connect(m_months, &QTableView::clicked, this, [this](const QModelIndex& index) {
        ShowMonth(m_monthModel->item(index.row(), 0)->text());
    });
    tables->addWidget(m_months, 3);
    tables->addWidget(new QLabel(QStringLiteral("用途別")));
    m_useModel = new QStandardItemModel(0, 3, this);
    QTableView* uses = MakeTable(m_useModel, QStringLiteral("uses"));
    uses->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    uses->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    uses->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    uses->setMaximumHeight(uses->verticalHeader()->defaultSectionSize() * 4 + uses->horizontalHeader()->sizeHint().height() + 4);
    tables->addWidget(uses, 1);
    layout->addLayout(tables);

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
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QTableView::customContextMenuRequested, this, [this, view](const QPoint& at) {
            if (!view->indexAt(at).isValid()) return;
            view->selectRow(view->indexAt(at).row());
            QMenu menu;
            QAction* name = menu.addAction(QStringLiteral("路線に名前を付ける(&N)..."));
            if (menu.exec(view->viewport()->mapToGlobal(at)) == name) NameRoadOf(view);
        });
        connect(view, &QTableView::doubleClicked, this, [this, view] { NameRoadOf(view); });
        column->addWidget(view);
        layout->addLayout(column);
    }
    return page;
}

void LedgerWindow::MakeActions() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    QMenu* exports = menuBar()->addMenu(QStringLiteral("書き出し(&X)"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    QToolBar* bar = addToolBar(QStringLiteral("書き出し"));
    bar->setObjectName(QStringLiteral("exportBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    m_importAction = file->addAction(QStringLiteral("取り込み(&I)..."));
    m_importAction->setObjectName(QStringLiteral("import"));
    m_importAction->setToolTip(QStringLiteral("メイン ウィンドウで保存した一覧 (CSV) を台帳に加えます"));
    connect(m_importAction, &QAction::triggered, this, &LedgerWindow::Import);
    bar->addAction(m_importAction);
    bar->addSeparator();

    m_markAction = edit->addAction(QStringLiteral("印を付ける(&M)..."));
    m_markAction->setObjectName(QStringLiteral("mark"));
    m_markAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(m_markAction, &QAction::triggered, this, &LedgerWindow::EditMarks);
    m_nameEntryAction = edit->addAction(QStringLiteral("入口に名前を付ける(&N)..."));
    m_nameEntryAction->setObjectName(QStringLiteral("nameEntry"));
    m_nameEntryAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(m_nameEntryAction, &QAction::triggered, this, [this] { NameSelected(false); });
    m_nameExitAction = edit->addAction(QStringLiteral("出口に名前を付ける(&X)..."));
    m_nameExitAction->setObjectName(QStringLiteral("nameExit"));
    m_nameExitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    connect(m_nameExitAction, &QAction::triggered, this, [this] { NameSelected(true); });
    edit->addSeparator();
    m_deleteAction = edit->addAction(QStringLiteral("削除(&D)..."));
    m_deleteAction->setObjectName(QStringLiteral("delete"));
    m_deleteAction->setShortcut(QKeySequence::Delete);
    connect(m_deleteAction, &QAction::triggered, this, &LedgerWindow::DeleteSelected);
    for (QAction* action : {m_markAction, m_nameEntryAction, m_nameExitAction, m_deleteAction}) {
        m_records->addAction(action);
    }
    bar->addAction(m_markAction);
    bar->addAction(m_nameEntryAction);
    bar->addSeparator();

    const struct {
        const char* text;
        const char* name;
        const char* what;
        void (LedgerWindow::*run)();
    } kExports[] = {
        {"利用明細 CSV(&S)...", "exportStatement", nullptr, nullptr},
        {"利用明細 CSV (旧 13 項目)(&O)...", "exportStatement13", nullptr, nullptr},
        {"台帳 CSV (すべての項目)(&L)...", "exportLedger", nullptr, nullptr},
        {"Tollvue CSV(&T)...", "exportTollvue", nullptr, nullptr},
        {"精算書 PDF(&P)...", "exportPdf", nullptr, &LedgerWindow::ExportPdf},
    };
    for (const auto& item : kExports) {
        QAction* action = exports->addAction(QString::fromUtf8(item.text));
        action->setObjectName(QString::fromUtf8(item.name));
        const QString name = action->objectName();
        if (item.run != nullptr) {
            connect(action, &QAction::triggered, this, item.run);
        } else {
            connect(action, &QAction::triggered, this, [this, name] {
                if (name == QStringLiteral("exportStatement")) {
                    SaveExport(QStringLiteral("利用明細 CSV に書き出す"), QStringLiteral("利用明細"), QStringLiteral("csv"),
                               QStringLiteral("CSV (*.csv)"), StatementCsvBytes);
                } else if (name == QStringLiteral("exportStatement13")) {
                    SaveExport(QStringLiteral("利用明細 CSV (13 項目) に書き出す"), QStringLiteral("利用明細13"),
                               QStringLiteral("csv"), QStringLiteral("CSV (*.csv)"), Statement13CsvBytes);
                } else if (name == QStringLiteral("exportLedger")) {
                    SaveExport(QStringLiteral("台帳 CSV に書き出す"), QStringLiteral("台帳"), QStringLiteral("csv"),
                               QStringLiteral("CSV (*.csv)"), LedgerCsvBytes);
                } else {
                    SaveExport(QStringLiteral("Tollvue CSV に書き出す"), QStringLiteral("Tollvue"), QStringLiteral("csv"),
                               QStringLiteral("CSV (*.csv)"), TollvueCsvBytes);
                }
            });
        }
        if (name == QStringLiteral("exportStatement") || name == QStringLiteral("exportPdf")) bar->addAction(action);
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

    QAction* helpAction = help->addAction(QStringLiteral("ヘルプ(&H)"));
    helpAction->setObjectName(QStringLiteral("helpAction"));
    helpAction->setShortcut(QKeySequence::HelpContents);
    connect(helpAction, &QAction::triggered, this, &LedgerWindow::ShowHelp);
    addAction(helpAction);
}

void LedgerWindow::UpdateActions() {
    // Enabled from the selection's size alone: its records are read only when used.
    const QModelIndexList rows = m_records->selectionModel() != nullptr ? m_records->selectionModel()->selectedRows()
                                                                       : QModelIndexList();
    const bool one = rows.size() == 1;
    const KeptRecord* only = one ? m_model.RecordAt(rows.front().row()) : nullptr;
    m_markAction->setEnabled(Editable() && !rows.isEmpty());
    m_deleteAction->setEnabled(Editable() && !rows.isEmpty());
    m_nameEntryAction->setEnabled(only != nullptr);
    m_nameExitAction->setEnabled(only != nullptr && !only->record.Barrier());
    m_importAction->setEnabled(Editable());
    if (!Editable()) m_markAction->setToolTip(QStringLiteral("共有サーバーの台帳には印を付けられません"));
}

void LedgerWindow::ShowHelp() {
    if (m_help == nullptr) m_help = MakeHelpWindow(this);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

// Moves both ends of the period as one change. Without the flag, going from March to May would
// first filter from May 1 to March 31 and rebuild every tab for that empty span, then do it all
// again for the real one.
void LedgerWindow::SetPeriod(const QDate& from, const QDate& to) {
    m_settingPeriod = true;
    m_from->setDate(from.isValid() ? from : kNoBound);
    m_to->setDate(to.isValid() ? to : kNoBound);
    m_settingPeriod = false;
    // Called outright, because setDate emits nothing when the date is unchanged and the edits'
    // handlers were held back.
    ApplyFilter();
}

void LedgerWindow::ShowMonth(const QString& yearMonth) {
    const auto [from, to] = MonthOf(yearMonth);
    // A text that MonthOf can't read as a month leaves the filter and the current tab as they are.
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
    filter.use = static_cast<UseFilter>(m_use->currentData().toInt());
    filter.withHidden = m_withHidden->isChecked();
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
        QString text = QStringLiteral("表示 %1 件 / 全 %2 件　合計 %3")
                           .arg(FormatNumber(total.count), FormatNumber(m_model.LedgerWhole().count), FormatYen(total.fee));
        // Frames of a damaged card are kept apart, never in a total; say so.
        const int unreadable = m_source.file ? m_source.file->UnreadableCount() : 0;
        if (unreadable > 0) text += QStringLiteral("　(読めない記録 %1 件は合計外)").arg(unreadable);
        m_total->setText(text);
    } else {
        m_total->setText(QStringLiteral("表示 %1 件以上　数えています…").arg(FormatNumber(total.count)));
    }
    // An empty ledger says how records get there.
    const bool empty = m_model.Counted() && m_model.LedgerWhole().count == 0 && total.count == 0 && m_model.Error().empty();
    m_recordsStack->setCurrentWidget(empty ? static_cast<QWidget*>(m_empty) : m_records);
    // The other tabs' totals are counted when they are looked at.
    m_totalsStale = true;
    RefreshTab();
    UpdateActions();
}

void LedgerWindow::RefreshTab() {
    if (!m_totalsStale || m_tabs->currentIndex() == 0) return;
    m_totalsStale = false;
    RefreshMonths();
    RefreshRoads();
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

void LedgerWindow::LoadSpan() {
    std::optional<std::chrono::year_month_day> first;
    std::optional<std::chrono::year_month_day> last;
    if (m_source.queries && m_source.queries->Span(first, last) && first && last) {
        m_firstRecord = DateOf(*first);
        m_lastRecord = DateOf(*last);
    }
}

void LedgerWindow::RefreshMonths() {
    std::vector<ShownTotal> months;
    std::vector<ShownTotal> uses;
    if (m_source.queries && (!NamedTotals(*m_source.queries, m_model.Selection(), TotalsBy::Month, *m_names, months) ||
                             !NamedTotals(*m_source.queries, m_model.Selection(), TotalsBy::Use, *m_names, uses))) {
        Failed(m_source.queries->Error());
    }
    m_monthModel->setRowCount(0);
    m_monthModel->setHorizontalHeaderLabels({QStringLiteral("月"), QStringLiteral("件数"), QStringLiteral("合計")});
    for (const ShownTotal& month : months) {
        m_monthModel->appendRow({TextItem(month.key), NumberItem(FormatNumber(month.count)), NumberItem(FormatYen(month.fee))});
    }
    m_months->resizeColumnsToContents();
    m_useModel->setRowCount(0);
    m_useModel->setHorizontalHeaderLabels({QStringLiteral("用途"), QStringLiteral("件数"), QStringLiteral("合計")});
    // Business first, then private, then the unmarked.
    for (const char* key : {"business", "private", ""}) {
        for (const ShownTotal& use : uses) {
            if (use.key != QLatin1String(key)) continue;
            m_useModel->appendRow({TextItem(UseTitle(use.key)), NumberItem(FormatNumber(use.count)), NumberItem(FormatYen(use.fee))});
        }
    }
    QChart* old = m_chart->chart();
    m_chart->setChart(MakeMonthChart(months, [this](const QString& month) { ShowMonth(month); }));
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

std::vector<KeptRecord> LedgerWindow::SelectedRecords() const {
    std::vector<KeptRecord> records;
    if (m_records == nullptr || m_records->selectionModel() == nullptr) return records;
    std::set<int> rows;
    for (const QModelIndex& index : m_records->selectionModel()->selectedRows()) rows.insert(index.row());
    // Read page by page; a row's record stays in a copy, as pages come and go.
    for (const int row : rows) {
        if (const KeptRecord* kept = m_model.RecordAt(row)) records.push_back(*kept);
    }
    return records;
}

bool LedgerWindow::MarkSelected(const MarkChange& change) {
    std::vector<std::int64_t> ids;
    {
        std::set<int> rows;
        for (const QModelIndex& index : m_records->selectionModel()->selectedRows()) rows.insert(index.row());
        for (const int row : rows) {
            if (const KeptRecord* kept = m_model.RecordAt(row)) ids.push_back(kept->id);
        }
    }
    if (ids.empty() || !Editable()) return false;
    std::int64_t changed = 0;
    if (!MarkRecordIds(*m_source.file, ids, change, Now(), changed)) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("印を付けられませんでした。\n%1")
                                 .arg(QString::fromStdString(LedgerFailureMessage(m_source.file->Failure(), true))));
        return false;
    }
    statusBar()->showMessage(QStringLiteral("%1 件の記録を変更しました").arg(FormatNumber(changed)), 8000);
    ReloadLedger();
    return true;
}

void LedgerWindow::EditMarks() {
    const std::vector<KeptRecord> selected = SelectedRecords();
    if (selected.empty() || !Editable()) return;
    std::vector<RecordMarks> marks;
    for (const KeptRecord& kept : selected) marks.push_back(kept.marks);
    // The purposes of the shown records, to pick again.
    QStringList purposes;
    for (int row = 0; row < std::min(m_model.rowCount(), 400); ++row) {
        const KeptRecord* kept = m_model.RecordAt(row);
        if (kept == nullptr) break;
        const QString purpose = QString::fromStdString(kept->marks.purpose);
        if (!purpose.isEmpty() && !purposes.contains(purpose)) purposes << purpose;
    }
    MarkDialog dialog(marks, purposes, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const MarkChange change = dialog.Change();
    if (!change.Empty()) MarkSelected(change);
}

void LedgerWindow::DeleteSelected() {
    std::vector<std::int64_t> ids;
    for (const KeptRecord& kept : SelectedRecords()) ids.push_back(kept.id);
    if (ids.empty() || !Editable()) return;
    const auto answer = QMessageBox::question(
        this, windowTitle(),
        QStringLiteral("選んだ %1 件の記録を台帳から削除します。元に戻せません。\n"
                       "一覧と合計から外すだけなら、削除せずに「印を付ける」で隠せます。\n\n削除しますか?")
            .arg(FormatNumber(static_cast<qint64>(ids.size()))),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    std::int64_t deleted = 0;
    if (!DeleteRecordIds(*m_source.file, ids, deleted)) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("削除できませんでした。\n%1")
                                 .arg(QString::fromStdString(LedgerFailureMessage(m_source.file->Failure(), true))));
        return;
    }
    statusBar()->showMessage(QStringLiteral("%1 件の記録を削除しました").arg(FormatNumber(deleted)), 8000);
    ReloadLedger();
}

QString LedgerWindow::NamePlaceAs(const PlaceCode& place, const QString& route, const QString& gate) {
    const QString path = CurrentDatabasePath();
    std::string database = ReadBytes(path);
    const NamingFault fault = NamePlace(database, place.route, place.gate, route.toStdString(), gate.toStdString());
    if (fault != NamingFault::None) return QString::fromUtf8(NamingFaultText(fault));
    QFileInfo(path).absoluteDir().mkpath(QStringLiteral("."));
    if (WriteWholeFileAtSystemPath(QFile::encodeName(path).toStdString(), database) != FileWriteResult::Written) {
        return QStringLiteral("%1 に書き込めませんでした。").arg(path);
    }
    ReloadNames();
    statusBar()->showMessage(QStringLiteral("名前を付けました: %1 %2").arg(route, gate), 8000);
    return QString();
}

void LedgerWindow::NameSelected(bool exit) {
    const std::vector<KeptRecord> selected = SelectedRecords();
    if (selected.size() != 1) return;
    const KeptRecord kept = selected.front();
    const PlaceCode place = exit ? kept.record.exit : kept.record.entry;
    const PlaceNames names = exit ? m_model.ExitNames(kept) : m_model.EntryNames(kept);
    NameDialog dialog(place, names.route, names.gate, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const QString problem = NamePlaceAs(place, dialog.Route(), dialog.Gate());
    if (!problem.isEmpty()) QMessageBox::warning(this, windowTitle(), problem);
}

void LedgerWindow::NameRoadOf(QTableView* view) {
    const QModelIndex index = view->currentIndex();
    if (!index.isValid()) return;
    auto* model = static_cast<QStandardItemModel*>(view->model());
    const QStandardItem* item = model->item(index.row(), 0);
    const int road = item->data(Qt::UserRole).toInt();
    QString current = item->data(Qt::UserRole + 1).toString();
    if (current == QStringLiteral("NONE")) current.clear();
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("路線に名前を付ける"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("路線 %1 の名前を、データベースにあるこの路線のすべての料金所に書きます。")
                                     .arg(QString::fromStdString(CodeText(road)))));
    auto* name = new QLineEdit(current);
    name->setObjectName(QStringLiteral("roadName"));
    layout->addWidget(name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return;
    const QString text = name->text().trimmed();
    const QString path = CurrentDatabasePath();
    std::string database = ReadBytes(path);
    NamingFault fault = NamingFault::None;
    const bool named = NameRoad(database, road, text.toStdString(), fault);
    if (fault != NamingFault::None) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(NamingFaultText(fault)));
        return;
    }
    if (!named) {
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("データベースにはこの路線の料金所がまだありません。"
                                                "利用履歴で記録を選び、「入口に名前を付ける」で料金所と一緒に名前を付けてください。"));
        return;
    }
    if (WriteWholeFileAtSystemPath(QFile::encodeName(path).toStdString(), database) != FileWriteResult::Written) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("%1 に書き込めませんでした。").arg(path));
        return;
    }
    ReloadNames();
}

void LedgerWindow::ReloadLedger() {
    if (m_watch != nullptr) m_watch->Settle();
    const int scrolled = m_records->verticalScrollBar()->value();
    // The selection stays on its records, around where the view is.
    std::set<std::int64_t> selected;
    const QModelIndexList rows = m_records->selectionModel()->selectedRows();
    if (rows.size() <= LedgerTableModel::kPageRows * 2) {
        for (const QModelIndex& index : rows) {
            if (const KeptRecord* kept = m_model.RecordAt(index.row())) selected.insert(kept->id);
        }
    }
    const int top = std::max(0, m_records->rowAt(0) - LedgerTableModel::kPageRows);
    m_model.Reload();
    if (m_painted) m_model.CountNow();
    m_records->verticalScrollBar()->setValue(scrolled);
    if (!selected.empty()) {
        QItemSelection again;
        for (int row = top; row < std::min(m_model.rowCount(), top + 3 * LedgerTableModel::kPageRows); ++row) {
            const KeptRecord* kept = m_model.RecordAt(row);
            if (kept != nullptr && selected.count(kept->id) != 0) {
                again.select(m_model.index(row, 0), m_model.index(row, LedgerTableModel::ColumnCount - 1));
            }
        }
        m_records->selectionModel()->select(again, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    LoadVehicles();
    LoadSpan();
}

void LedgerWindow::ReloadNames() {
    m_names->LoadDatabase(CurrentDatabasePath());
    // A road's search finds the new names too.
    if (!m_search->text().trimmed().isEmpty()) {
        ApplyFilter();
    } else {
        m_model.Rename();
        m_totalsStale = true;
        RefreshTab();
    }
}

void LedgerWindow::Import() {
    if (!Editable()) return;
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("保存した一覧を取り込む"), ExportFolder(),
                                                            QStringLiteral("CSV (*.csv);;すべてのファイル (*)"), nullptr,
                                                            QFileDialog::DontUseNativeDialog);
    if (files.isEmpty()) return;
    RememberExportFolder(files.front());
    QMessageBox::information(this, windowTitle(), ImportLists(files));
}

QString LedgerWindow::ImportLists(const QStringList& files) {
    const std::string vehicle = ReadLedgerSettings().vehicle;
    QStringList told;
    for (const QString& file : files) {
        const ListImport done = ImportSavedList(*m_source.file, QFile::encodeName(file).toStdString(), vehicle, Now(), true);
        const QString name = QFileInfo(file).fileName();
        switch (done.outcome) {
        case ListImport::Outcome::Unreadable:
            told << QStringLiteral("%1: 読めません (%2)").arg(name, QString::fromStdString(done.cause));
            continue;
        case ListImport::Outcome::NotAList:
            told << QStringLiteral("%1: 一行目が保存した一覧の見出しではないので、取り込みませんでした").arg(name);
            continue;
        case ListImport::Outcome::LedgerFailed:
            told << QStringLiteral("%1: 台帳に書き込めませんでした (%2)")
                        .arg(name, QString::fromStdString(LedgerFailureMessage(m_source.file->Failure(), true)));
            continue;
        case ListImport::Outcome::Added:
            break;
        }
        told << QStringLiteral("%1: %2 件追加、%3 件は登録済み、%4 行を拒否")
                    .arg(name)
                    .arg(done.added)
                    .arg(done.held)
                    .arg(done.rejected.size());
        const std::size_t shown = std::min<std::size_t>(done.rejected.size(), 10);
        for (std::size_t i = 0; i < shown; ++i) {
            told << QStringLiteral("　%1 行目: %2")
                        .arg(done.rejected[i].line)
                        .arg(QString::fromUtf8(LineFaultText(done.rejected[i].fault, true)));
        }
        if (done.rejected.size() > shown) told << QStringLiteral("　ほか %1 行").arg(done.rejected.size() - shown);
    }
    ReloadLedger();
    return told.join(QLatin1Char('\n'));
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
    const LedgerSettings settings = ReadLedgerSettings();
    heading.claimant = QString::fromStdString(settings.claimant);
    heading.section = QString::fromStdString(settings.claimantSection);
    return heading;
}

QString LedgerWindow::PeriodForNames() const {
    const LedgerFilter& filter = m_model.Filter();
    return PeriodName(filter.from, filter.to, m_firstRecord, m_lastRecord);
}

QString LedgerWindow::AskFile(const QString& caption, const QString& suggested, const QString& filter) {
    const QString path = QFileDialog::getSaveFileName(this, caption, ExportFolder() + QLatin1Char('/') + suggested, filter,
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    if (!path.isEmpty()) RememberExportFolder(path);
    return path;
}

bool LedgerWindow::WriteFile(const QString& path, const std::string& bytes) {
    std::string error;
    if (!WriteExportFile(QFile::encodeName(path).toStdString(), bytes, true, error)) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("書き込めませんでした: %1\n%2").arg(path, QString::fromStdString(error)));
        return false;
    }
    statusBar()->showMessage(
        QStringLiteral("%1 件を書き出しました: %2").arg(FormatNumber(m_model.ShownTotal().count), path), 8000);
    return true;
}

void LedgerWindow::SaveExport(const QString& caption, const QString& what, const QString& suffix, const QString& filter,
                              bool (*make)(const RecordStream&, std::string&, std::string&)) {
    const QString path = AskFile(caption, ExportFileName(what, PeriodForNames(), suffix), filter);
    if (path.isEmpty()) return;
    std::string bytes;
    std::string error;
    if (!make(ShownRecords(), bytes, error)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("台帳を読めません: %1").arg(QString::fromStdString(error)));
        return;
    }
    WriteFile(path, bytes);
}

void LedgerWindow::ExportPdf() {
    const QString path = AskFile(QStringLiteral("精算書 PDF に書き出す"),
                                 ExportFileName(QStringLiteral("精算"), PeriodForNames(), QStringLiteral("pdf")),
                                 QStringLiteral("PDF (*.pdf)"));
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
