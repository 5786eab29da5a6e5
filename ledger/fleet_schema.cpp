#include "ledger/fleet_schema.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "ledger/pg_connection.h"
#include "ledger/record_columns.h"

namespace fleet_schema {

namespace {

const std::array<const char*, 7> kKey = {"vehicle", "date", "time", "entry_route", "entry_gate", "exit_route",
                                         "exit_gate"};

struct ServerColumn {
    std::string name;
    std::string type;   // as format_type() names it
    bool nullable = true;
    bool hasDefault = false;  // a default or an identity
    std::string more;   // the rest of its definition
};

bool IsText(const std::string& type) { return type == "text"; }

// Text is kept and sorted by its bytes ("C"), as in the ledger file, so
// that the office's lists and totals come in the order of every PC's.
std::string Collation(const ServerColumn& column) { return IsText(column.type) ? " COLLATE \"C\"" : ""; }

std::vector<ServerColumn> RecordsColumns() {
    std::vector<ServerColumn> columns = {{"id", "bigint", false, true, "GENERATED ALWAYS AS IDENTITY PRIMARY KEY"}};
    for (const RecordColumn& column : RecordColumns()) {
        ServerColumn c{column.name, column.serverType, column.nullable, false, ""};
        const std::string name = column.name;
        if (name == "fee") c.more = "CHECK (fee BETWEEN 0 AND 65535)";
        if (name.find("_route") != std::string::npos && name.find("_name") == std::string::npos) {
            c.more = "CHECK (" + name + " BETWEEN 0 AND 999)";
        }
        if (name.find("_gate") != std::string::npos && name.find("_name") == std::string::npos) {
            c.more = "CHECK (" + name + " BETWEEN 0 AND 999)";
        }
        columns.push_back(c);
    }
    // When the server received it; and the driver's marks, sent by a later
    // version, here now so that the table never needs changing for them.
    columns.push_back({"received_at", "timestamp with time zone", false, true, "DEFAULT now()"});
    columns.push_back({"use", "text", true, false, "CHECK (use IN ('business', 'private'))"});
    columns.push_back({"purpose", "text", true, false, ""});
    columns.push_back({"note", "text", true, false, ""});
    columns.push_back({"hidden", "boolean", false, true, "DEFAULT false"});
    columns.push_back({"marked_at", "timestamp with time zone", true, false, ""});
    return columns;
}

std::vector<ServerColumn> LoginsColumns() {
    return {{"login", "name", false, false, "PRIMARY KEY"}, {"vehicle", "text", false, false, "UNIQUE CHECK (vehicle <> '')"}};
}

std::string TableDefinition(const std::string& table, const std::vector<ServerColumn>& columns,
                            const std::string& constraints) {
    std::string text = "CREATE TABLE " + std::string(kSchema) + "." + table + "(";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ServerColumn& c = columns[i];
        text += (i == 0 ? "" : ", ") + c.name + " " + c.type + Collation(c) + (c.nullable ? "" : " NOT NULL");
        if (!c.more.empty()) text += " " + c.more;
    }
    return text + constraints + ")";
}

std::string KeyList(const char* separator) {
    std::string list;
    for (const char* name : kKey) list += (list.empty() ? "" : separator) + std::string(name);
    return list;
}

// The login's own vehicle: the policies' and the sync's one source.
const char kLoginVehicle[] =
    "(SELECT l.vehicle FROM tollvue.vehicle_logins l WHERE l.login = current_user)";

struct Found {
    std::string type;
    bool notNull = false;
    bool hasDefault = false;
    std::string collation;
};

bool Yes(const std::string& text) { return text == "t"; }

// Columns as the catalog has them; false when it could not be read.
bool ReadTable(PgConnection& server, const char* table, bool& exists, std::string& oid, bool& rowSecurity,
               std::string& kind, std::map<std::string, Found>& columns) {
    SqlStatement find;
    find.text =
        "SELECT c.oid, c.relkind, c.relrowsecurity FROM pg_catalog.pg_class c"
        " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = :schema AND c.relname = :table";
    find.Bind("schema", kSchema);
    find.Bind("table", table);
    PgResult found;
    if (!server.Exec(find, &found)) return false;
    exists = found.Rows() == 1;
    if (!exists) return true;
    oid = found.Text(0, 0);
    kind = found.Text(0, 1);
    rowSecurity = Yes(found.Text(0, 2));
    SqlStatement list;
    list.text =
        "SELECT a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod), a.attnotnull,"
        " a.atthasdef OR a.attidentity <> '', COALESCE(co.collname, '')"
        " FROM pg_catalog.pg_attribute a LEFT JOIN pg_catalog.pg_collation co ON co.oid = a.attcollation"
        " WHERE a.attrelid = CAST(:oid AS pg_catalog.oid) AND a.attnum > 0 AND NOT a.attisdropped";
    list.Bind("oid", oid);
    PgResult rows;
    if (!server.Exec(list, &rows)) return false;
    for (int r = 0; r < rows.Rows(); ++r) {
        columns[rows.Text(r, 0)] = {rows.Text(r, 1), Yes(rows.Text(r, 2)), Yes(rows.Text(r, 3)), rows.Text(r, 4)};
    }
    return true;
}

void CompareColumns(const std::string& table, const std::vector<ServerColumn>& expected,
                    const std::map<std::string, Found>& found, std::vector<std::string>& differences) {
    std::set<std::string> known;
    for (const ServerColumn& c : expected) {
        known.insert(c.name);
        const auto it = found.find(c.name);
        if (it == found.end()) {
            differences.push_back(table + " has no column " + c.name);
            continue;
        }
        const Found& f = it->second;
        if (f.type != c.type) differences.push_back(table + "." + c.name + " is " + f.type + ", not " + c.type);
        if (f.notNull == c.nullable) {
            differences.push_back(table + "." + c.name + (c.nullable ? " must allow NULL" : " allows NULL"));
        }
        if (c.hasDefault && !f.hasDefault) differences.push_back(table + "." + c.name + " has no default");
        if (IsText(c.type) && f.type == c.type && f.collation != "C") {
            differences.push_back(table + "." + c.name + " is collated \"" + f.collation + "\", not \"C\"");
        }
    }
    for (const auto& [name, f] : found) {
        if (known.count(name) == 0) differences.push_back(table + " has a column " + name + " this version does not know");
    }
}

}  // namespace

std::span<const char* const> KeyColumns() { return kKey; }

std::vector<std::string> MakeStatements() {
    const std::string v = kVehicleRole;
    const std::string o = kOfficeRole;
    std::string insertable;
    for (const RecordColumn& column : RecordColumns()) insertable += (insertable.empty() ? "" : ", ") + std::string(column.name);
    return {
        "CREATE SCHEMA tollvue",
        "REVOKE ALL ON SCHEMA tollvue FROM PUBLIC",
        TableDefinition("records", RecordsColumns(), ", CONSTRAINT records_key UNIQUE (" + KeyList(", ") + ")"),
        "CREATE INDEX records_date ON tollvue.records(date, time)",
        TableDefinition("vehicle_logins", LoginsColumns(), ""),
        "ALTER TABLE tollvue.records ENABLE ROW LEVEL SECURITY",
        "ALTER TABLE tollvue.vehicle_logins ENABLE ROW LEVEL SECURITY",
        "GRANT USAGE ON SCHEMA tollvue TO " + v + ", " + o,
        // A vehicle adds its records and reads them back for the conflict
        // check; it never changes or removes one, nor sets received_at.
        "GRANT SELECT, INSERT (" + insertable + ") ON tollvue.records TO " + v,
        "GRANT SELECT ON tollvue.vehicle_logins TO " + v + ", " + o,
        "GRANT SELECT ON tollvue.records TO " + o,
        std::string("CREATE POLICY vehicle_reads ON tollvue.records FOR SELECT TO ") + v + " USING (vehicle = " +
            kLoginVehicle + ")",
        std::string("CREATE POLICY vehicle_adds ON tollvue.records FOR INSERT TO ") + v + " WITH CHECK (vehicle = " +
            kLoginVehicle + ")",
        "CREATE POLICY office_reads ON tollvue.records FOR SELECT TO " + o + " USING (true)",
        "CREATE POLICY own_login ON tollvue.vehicle_logins FOR SELECT TO " + v +
            " USING (login = current_user)",
        "CREATE POLICY office_logins ON tollvue.vehicle_logins FOR SELECT TO " + o + " USING (true)",
    };
}

bool CheckEncoding(PgConnection& server, std::string& differs) {
    differs.clear();
    PgResult encoding;
    if (!server.Exec("SELECT pg_catalog.pg_encoding_to_char(encoding) FROM pg_catalog.pg_database"
                     " WHERE datname = pg_catalog.current_database()",
                     &encoding)) {
        return false;
    }
    if (encoding.Text(0, 0) != "UTF8") {
        differs = "the database's encoding is " + encoding.Text(0, 0) + ", not UTF8";
    }
    return true;
}

bool CheckTables(PgConnection& server, std::string& differs) {
    if (!CheckEncoding(server, differs)) return false;
    if (!differs.empty()) return true;
    std::vector<std::string> differences;
    bool exists = false;
    bool rowSecurity = false;
    std::string oid;
    std::string kind;
    std::map<std::string, Found> columns;
    if (!ReadTable(server, "records", exists, oid, rowSecurity, kind, columns)) return false;
    if (!exists) {
        differs = "there is no table tollvue.records (tollvue-ledger fleet init makes it)";
        return true;
    }
    if (kind != "r") differences.push_back("tollvue.records is no plain table");
    if (!rowSecurity) differences.push_back("tollvue.records has row-level security off");
    CompareColumns("tollvue.records", RecordsColumns(), columns, differences);

    SqlStatement keys;
    keys.text =
        "SELECT i.indisprimary, i.indimmediate, i.indpred IS NOT NULL OR i.indexprs IS NOT NULL,"
        " pg_catalog.array_to_string(ARRAY(SELECT a.attname FROM pg_catalog.unnest(CAST(i.indkey AS int2[])) k"
        " JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k ORDER BY a.attname), ',')"
        " FROM pg_catalog.pg_index i WHERE i.indrelid = CAST(:oid AS pg_catalog.oid) AND i.indisunique";
    keys.Bind("oid", oid);
    PgResult rows;
    if (!server.Exec(keys, &rows)) return false;
    std::vector<std::string> wanted(kKey.begin(), kKey.end());
    std::sort(wanted.begin(), wanted.end());
    std::string wantedList;
    for (const std::string& name : wanted) wantedList += (wantedList.empty() ? "" : ",") + name;
    bool haveKey = false;
    for (int r = 0; r < rows.Rows(); ++r) {
        const bool primary = Yes(rows.Text(r, 0));
        const bool immediate = Yes(rows.Text(r, 1));
        const bool partial = Yes(rows.Text(r, 2));
        const std::string list = rows.Text(r, 3);
        if (primary && list == "id" && !partial) continue;
        if (list == wantedList && immediate && !partial) {
            haveKey = true;
            continue;
        }
        // Any other unique rule would take one vehicle's record for
        // another's, or keep a record out for a reason of its own.
        differences.push_back("tollvue.records has a unique key on (" + list + ")" +
                              (partial ? " with a condition or expression" : "") + (immediate ? "" : ", deferred") +
                              "; the only one must be (" + KeyList(", ") + ")");
    }
    if (!haveKey) differences.push_back("tollvue.records has no unique key on (" + KeyList(", ") + ")");

    columns.clear();
    if (!ReadTable(server, "vehicle_logins", exists, oid, rowSecurity, kind, columns)) return false;
    if (!exists) {
        differences.push_back("there is no table tollvue.vehicle_logins");
    } else {
        if (!rowSecurity) differences.push_back("tollvue.vehicle_logins has row-level security off");
        CompareColumns("tollvue.vehicle_logins", LoginsColumns(), columns, differences);
    }
    for (const std::string& difference : differences) differs += (differs.empty() ? "" : "; ") + difference;
    return true;
}

}  // namespace fleet_schema
