#include "ledger_ui/mark_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kUnchanged = QStringLiteral("(変更しない)");

bool Same(const std::vector<RecordMarks>& all, bool (*same)(const RecordMarks&, const RecordMarks&)) {
    for (const RecordMarks& m : all) {
        if (!same(m, all.front())) return false;
    }
    return true;
}

}  // namespace

MarkDialog::MarkDialog(const std::vector<RecordMarks>& selected, const QStringList& purposes, QWidget* parent)
    : QDialog(parent), m_several(selected.size() > 1) {
    setWindowTitle(QStringLiteral("印を付ける"));
    if (!selected.empty()) m_first = selected.front();
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel(m_several ? QStringLiteral("選んだ %1 件の記録に印を付けます。変えない項目はそのままです。")
                                            .arg(selected.size())
                                      : QStringLiteral("選んだ記録に印を付けます。")));

    m_use = new QComboBox;
    m_use->setObjectName(QStringLiteral("markUse"));
    if (m_several) m_use->addItem(kUnchanged, -1);
    m_use->addItem(QStringLiteral("業務"), static_cast<int>(RecordUse::Business));
    m_use->addItem(QStringLiteral("私用"), static_cast<int>(RecordUse::Private));
    m_use->addItem(QStringLiteral("指定なし"), static_cast<int>(RecordUse::None));
    const bool sameUse = Same(selected, [](const RecordMarks& a, const RecordMarks& b) { return a.use == b.use; });
    m_use->setCurrentIndex(m_several && !sameUse ? 0 : m_use->findData(static_cast<int>(m_first.use)));
    form->addRow(QStringLiteral("用途(&U)"), m_use);

    m_purpose = new QComboBox;
    m_purpose->setObjectName(QStringLiteral("markPurpose"));
    m_purpose->setEditable(true);
    m_purpose->addItems(purposes);
    m_purpose->setMinimumWidth(320);
    const bool samePurpose = Same(selected, [](const RecordMarks& a, const RecordMarks& b) { return a.purpose == b.purpose; });
    m_purpose->setCurrentText(samePurpose ? QString::fromStdString(m_first.purpose) : QString());
    if (m_several && !samePurpose) m_purpose->lineEdit()->setPlaceholderText(kUnchanged);
    form->addRow(QStringLiteral("目的(&P)"), m_purpose);

    m_note = new QLineEdit;
    m_note->setObjectName(QStringLiteral("markNote"));
    const bool sameNote = Same(selected, [](const RecordMarks& a, const RecordMarks& b) { return a.note == b.note; });
    m_note->setText(sameNote ? QString::fromStdString(m_first.note) : QString());
    if (m_several && !sameNote) m_note->setPlaceholderText(kUnchanged);
    form->addRow(QStringLiteral("メモ(&N)"), m_note);

    m_hidden = new QCheckBox(QStringLiteral("一覧・合計・書き出しから隠す(&H)"));
    m_hidden->setObjectName(QStringLiteral("markHidden"));
    const bool sameHidden = Same(selected, [](const RecordMarks& a, const RecordMarks& b) { return a.hidden == b.hidden; });
    if (!sameHidden) {
        m_hidden->setTristate(true);
        m_hidden->setCheckState(Qt::PartiallyChecked);
    } else {
        m_hidden->setChecked(m_first.hidden);
    }
    form->addRow(QString(), m_hidden);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // Only what the user touches is set on several records.
    m_purposeTouched = false;
    m_noteTouched = false;
    connect(m_purpose, &QComboBox::editTextChanged, this, [this] { m_purposeTouched = true; });
    connect(m_note, &QLineEdit::textEdited, this, [this] { m_noteTouched = true; });
}

MarkChange MarkDialog::Change() const {
    MarkChange change;
    const int use = m_use->currentData().toInt();
    if (use >= 0 && (m_several || static_cast<RecordUse>(use) != m_first.use)) change.use = static_cast<RecordUse>(use);
    const std::string purpose = m_purpose->currentText().trimmed().toStdString();
    if (m_several ? m_purposeTouched : purpose != m_first.purpose) change.purpose = purpose;
    const std::string note = m_note->text().trimmed().toStdString();
    if (m_several ? m_noteTouched : note != m_first.note) change.note = note;
    if (m_hidden->checkState() != Qt::PartiallyChecked) {
        const bool hidden = m_hidden->checkState() == Qt::Checked;
        if (m_several || hidden != m_first.hidden) change.hidden = hidden;
    }
    return change;
}
