#include "ledger_ui/record_names.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "ledger/ledger_settings.h"
#include "platform/codepage/cp932.h"

namespace {

const char kNone[] = "NONE";

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

NameBook::NameBook() = default;
NameBook::~NameBook() = default;

bool NameBook::LoadDatabase(const QString& path) {
    m_known.clear();
    m_loaded = false;
    // A FIFO would block here and a device would never end.
    if (!QFileInfo(path).isFile()) return false;
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (file == nullptr) return false;
    m_loaded = m_database.Load(file, [](int) {});
    std::fclose(file);
    return m_loaded;
}

PlaceNames NameBook::Place(const PlaceCode& code, const PlaceName& stored) const {
    if (m_loaded) {
        const int key = code.route * 1000 + code.gate;
        const auto found = m_known.constFind(key);
        if (found != m_known.constEnd()) return found.value();
        RouteGateNamePair known;
        if (m_database.Find(code.route, code.gate, known)) {
            PlaceNames names{Utf8(cp932::ToUtf8(known.route)), Utf8(cp932::ToUtf8(known.gate)), known.route, known.gate};
            m_known.insert(key, names);
            return names;
        }
    }
    PlaceNames names;
    names.route = stored.route ? Utf8(*stored.route) : QString::fromLatin1(kNone);
    names.gate = stored.gate ? Utf8(*stored.gate) : QString::fromLatin1(kNone);
    names.routeCp932 = stored.route ? cp932::FromUtf8Lossy(*stored.route) : std::string(kNone);
    names.gateCp932 = stored.gate ? cp932::FromUtf8Lossy(*stored.gate) : std::string(kNone);
    return names;
}

QString NameBook::Road(int road, const std::optional<std::string>& stored) const {
    std::string name;
    if (m_loaded && m_database.FindRoute(road, name)) return Utf8(cp932::ToUtf8(name));
    return stored ? Utf8(*stored) : QString::fromLatin1(kNone);
}

QString CurrentDatabasePath() { return QString::fromStdString(DataFolder()) + QStringLiteral("/etcdatabase.csv"); }
