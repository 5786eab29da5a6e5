#include "ledger_ui/name_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ledger_ui/gate_naming.h"

NameDialog::NameDialog(const PlaceCode& place, const QString& route, const QString& gate, QWidget* parent)
    : QDialog(parent), m_place(place) {
    setWindowTitle(QStringLiteral("名前を付ける"));
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel(QStringLiteral("路線 %1、料金所 %2 の名前を路線・料金所データベース (etcdatabase.csv) に書きます。\n"
                                           "利用台帳にはすぐに、メイン ウィンドウには次に起動したときから表示されます。")
                                .arg(QString::fromStdString(CodeText(place.route)), QString::fromStdString(CodeText(place.gate)))));
    const auto name = [](const QString& text) { return text == QStringLiteral("NONE") ? QString() : text; };
    m_route = new QLineEdit(name(route));
    m_route->setObjectName(QStringLiteral("nameRoute"));
    m_gate = new QLineEdit(name(gate));
    m_gate->setObjectName(QStringLiteral("nameGate"));
    m_gate->setMinimumWidth(280);
    form->addRow(QStringLiteral("路線名(&R)"), m_route);
    form->addRow(QStringLiteral("料金所名(&G)"), m_gate);
    m_problem = new QLabel;
    m_problem->setObjectName(QStringLiteral("nameProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00020"));
    form->addRow(m_problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("nameOk"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Check();
        if (m_problem->text().isEmpty()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    connect(m_route, &QLineEdit::textEdited, this, [this] { m_problem->clear(); });
    connect(m_gate, &QLineEdit::textEdited, this, [this] { m_problem->clear(); });
    if (m_route->text().isEmpty()) {
        m_route->setFocus();
    } else {
        m_gate->setFocus();
    }
}

QString NameDialog::Route() const { return m_route->text().trimmed(); }
QString NameDialog::Gate() const { return m_gate->text().trimmed(); }

void NameDialog::Check() {
    std::string scratch;
    const NamingFault fault = NamePlace(scratch, m_place.route, m_place.gate, Route().toStdString(), Gate().toStdString());
    m_problem->setText(QString::fromUtf8(NamingFaultText(fault)));
}
