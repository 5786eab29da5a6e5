// The box that marks the selected records: business or private, a purpose,
// a note, hidden. With one record it shows its marks; with several, each
// field starts as "unchanged" and only what is touched is set.
#pragma once

#include <QDialog>

#include <vector>

#include "ledger/record_marks.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class MarkDialog : public QDialog {
    Q_OBJECT
public:
    MarkDialog(const std::vector<RecordMarks>& selected, const QStringList& purposes, QWidget* parent = nullptr);

    // What to set; empty when nothing was changed.
    MarkChange Change() const;

private:
    QComboBox* m_use = nullptr;
    QComboBox* m_purpose = nullptr;  // editable, with the purposes used before
    QLineEdit* m_note = nullptr;
    QCheckBox* m_hidden = nullptr;
    bool m_several = false;
    bool m_purposeTouched = false;
    bool m_noteTouched = false;
    RecordMarks m_first;
};
