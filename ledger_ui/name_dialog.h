// The box that names a road and gate where it is seen: the current names
// (NONE is no name) to change, refused with a reason when the database
// could not hold them.
#pragma once

#include <QDialog>

#include "ledger/ledger_record.h"

class QLineEdit;
class QLabel;

class NameDialog : public QDialog {
    Q_OBJECT
public:
    NameDialog(const PlaceCode& place, const QString& route, const QString& gate, QWidget* parent = nullptr);
    QString Route() const;
    QString Gate() const;

private:
    void Check();
    PlaceCode m_place;
    QLineEdit* m_route = nullptr;
    QLineEdit* m_gate = nullptr;
    QLabel* m_problem = nullptr;
};
