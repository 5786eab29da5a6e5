#include "ledger/ledger_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// An XDG base folder: the variable when it holds an absolute path, else
// the fallback under the home folder.
QString BaseFolder(const char* variable, const char* fallback) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return value;
    return QDir::homePath() + "/" + fallback;
}

// A value with a comma comes back as a list; the text is wanted whole.
QString Text(const QSettings& ini, const char* key) {
    const QVariant value = ini.value(key);
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(",").trimmed();
    return value.toString().trimmed();
}

}  // namespace

QString LedgerSettingsFile() { return BaseFolder("XDG_CONFIG_HOME", ".config") + "/tollvue/tollvue.conf"; }

QString DefaultLedgerPath() { return BaseFolder("XDG_DATA_HOME", ".local/share") + "/tollvue/ledger.sqlite3"; }

LedgerSettings ReadLedgerSettings() { return ReadLedgerSettings(LedgerSettingsFile()); }

LedgerSettings ReadLedgerSettings(const QString& file) {
    LedgerSettings settings;
    settings.path = DefaultLedgerPath();
    // Only a regular file is read: QSettings would wait on a FIFO.
    if (!QFileInfo(file).isFile()) return settings;
    const QSettings ini(file, QSettings::IniFormat);
    const QString path = Text(ini, "ledger/path");
    if (!path.isEmpty()) settings.path = path.startsWith("~/") ? QDir::homePath() + path.mid(1) : path;
    settings.vehicle = Text(ini, "ledger/vehicle");
    settings.service = Text(ini, "sync/service");
    return settings;
}
