/*
 * Turns a place's route and gate codes into display names and their code page 932 bytes, and
 * caches each answer. LoadDatabase fills the database and empties the cache; Resolve then answers
 * from the cache, the database, the stored names or NONE, in that order. Loading therefore comes
 * before resolving, because it discards the entries that earlier pointers refer to.
 */
#include "ledger_ui/record_names.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

#include "platform/codepage/cp932.h"

namespace {

const char kNone[] = "NONE";

}  // namespace

NameBook::NameBook() = default;
NameBook::~NameBook() = default;

bool NameBook::LoadDatabase(const QString& path) {
    // A FIFO would block here and a device would never end.
    if (!QFileInfo(path).isFile()) return false;
    // The early returns leave an earlier database and its cached names in use; only a file that
    // opens replaces them.
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (file == nullptr) return false;
    m_loaded = m_database.Load(file, [](int) {});
    std::fclose(file);
    m_index.clear();
    m_names.clear();
    return m_loaded;
}

const PlaceNames* NameBook::Resolve(const QString& routeCode, const QString& gateCode, const QString& storedRoute,
                                    const QString& storedGate) {
    // The separator keeps neighbouring parts apart: codes "1" and "23" must not share a key with
    // "12" and "3".
    const QString key = routeCode + QChar(u'\x1f') + gateCode + QChar(u'\x1f') + storedRoute + QChar(u'\x1f') +
                        storedGate;
    const auto found = m_index.constFind(key);
    if (found != m_index.constEnd()) return found.value();

    PlaceNames names;
    if (!routeCode.isEmpty()) {
        RouteGateNamePair known{kNone, kNone};
        if (m_loaded) known = m_database.Lookup(routeCode.toStdString(), gateCode.toStdString());
        // Both names must be NONE to fall back; one known name is enough to keep the database's
        // pair.
        if (known.route == kNone && known.gate == kNone) {
            names.route = storedRoute.isEmpty() ? QString::fromLatin1(kNone) : storedRoute;
            names.gate = storedGate.isEmpty() ? QString::fromLatin1(kNone) : storedGate;
            names.routeCp932 = cp932::FromUtf8Lossy(names.route.toStdString());
            names.gateCp932 = cp932::FromUtf8Lossy(names.gate.toStdString());
        } else {
            names.routeCp932 = known.route;
            names.gateCp932 = known.gate;
            names.route = QString::fromStdString(cp932::ToUtf8(known.route));
            names.gate = QString::fromStdString(cp932::ToUtf8(known.gate));
        }
    }
    m_names.push_back(std::move(names));
    // A deque's push_back leaves existing elements where they are, so the pointers in m_index stay
    // valid as the book grows.
    const PlaceNames* kept = &m_names.back();
    m_index.insert(key, kept);
    return kept;
}

QString CurrentDatabasePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tollvue/etcdatabase.csv");
}
