// Names for a road and gate: the current database of the data folder first
// (so a database added later names older records), then the name kept
// when the record was read, then NONE.
#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <string>

#include "database/route_gate_names.h"
#include "ledger/ledger_record.h"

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
    // The database read, for a road or gate search; null without one.
    const RouteGateNames* Database() const { return m_loaded ? &m_database : nullptr; }

    PlaceNames Place(const PlaceCode& code, const PlaceName& stored) const;
    // A road's name: the database's first entry of it, else stored, else NONE.
    QString Road(int road, const std::optional<std::string>& stored) const;

private:
    RouteGateNames m_database;
    bool m_loaded = false;
    // The database's names converted once.
    mutable QHash<int, PlaceNames> m_known;
};

// $XDG_DATA_HOME/tollvue/etcdatabase.csv, the file the window reads.
QString CurrentDatabasePath();
