// Names for a road and gate: the current database of the data folder first
// (so a database added later names older records), then the name stored
// when the record was read, then NONE.
#pragma once

#include <QHash>
#include <QString>

#include <deque>
#include <memory>
#include <string>

#include "database/route_gate_names.h"

struct PlaceNames {
    QString route;
    QString gate;
    // The same in code page 932, as the window's saved file holds them.
    std::string routeCp932;
    std::string gateCp932;
};

class NameBook {
public:
    NameBook();
    ~NameBook();
    NameBook(const NameBook&) = delete;
    NameBook& operator=(const NameBook&) = delete;

    // Reads etcdatabase.csv; false (and no names from it) when it cannot
    // be read. Only regular files are opened.
    bool LoadDatabase(const QString& path);

    // The names for a place; the result lives as long as the book. An empty
    // route code (no exit) gives empty names.
    const PlaceNames* Resolve(const QString& routeCode, const QString& gateCode, const QString& storedRoute,
                              const QString& storedGate);

private:
    RouteGateNames m_database;
    bool m_loaded = false;
    QHash<QString, const PlaceNames*> m_index;
    std::deque<PlaceNames> m_names;
};

// $XDG_DATA_HOME/tollvue/etcdatabase.csv, the file the window reads.
QString CurrentDatabasePath();
