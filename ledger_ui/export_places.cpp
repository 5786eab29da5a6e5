#include "ledger_ui/export_places.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// ~/.config/tollvue/tollvue-ledger.conf: the window's own state, apart from
// tollvue.conf, which the user writes.
QSettings State() {
    return QSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/tollvue/tollvue-ledger.conf"),
                     QSettings::IniFormat);
}

QString Month(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM")); }

}  // namespace

QString PeriodName(const QDate& from, const QDate& to, const QDate& firstRecord, const QDate& lastRecord) {
    if (from.isValid() && to.isValid()) {
        if (from.day() == 1 && to == from.addMonths(1).addDays(-1)) return Month(from);
        if (from.day() == 1 && to.day() == to.daysInMonth()) return Month(from) + QLatin1Char('_') + Month(to);
        return from.toString(Qt::ISODate) + QLatin1Char('_') + to.toString(Qt::ISODate);
    }
    const QDate first = from.isValid() ? from : firstRecord;
    const QDate last = to.isValid() ? to : lastRecord;
    if (!first.isValid() || !last.isValid()) return QString();
    return Month(first) == Month(last) ? Month(first) : Month(first) + QLatin1Char('_') + Month(last);
}

QString ExportFileName(const QString& what, const QString& period, const QString& suffix) {
    return (period.isEmpty() ? what : what + QLatin1Char('_') + period) + QLatin1Char('.') + suffix;
}

QString ExportFolder() {
    const QString last = State().value(QStringLiteral("export/folder")).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void RememberExportFolder(const QString& savedFile) {
    QSettings state = State();
    state.setValue(QStringLiteral("export/folder"), QFileInfo(savedFile).absolutePath());
}
