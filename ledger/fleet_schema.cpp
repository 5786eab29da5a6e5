#include "ledger/fleet_schema.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

#include "ledger/pg_connection.h"
#include "ledger/record_columns.h"

namespace fleet_schema {

namespace {

const std::array<const char*, 7> kKey = {"vehicle", "date", "time", "entry_route", "entry_gate", "exit_route",
                                         "exit_gate"};

// The driver's marks: the only columns a vehicle's login may change, and
// only in its own vehicle's records.
const std::array<const char*, 5> kMarks = {"use", "purpose", "note", "hidden", "marked_at"};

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

template <typename Names>
std::string ColumnList(const Names& names) {
    std::string list;
    for (const auto& name : names) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

std::vector<std::string> VehicleInserts() {
    std::vector<std::string> names;
    for (const RecordColumn& column : RecordColumns()) names.emplace_back(column.name);
    return names;
}

// Our row-level policies. A vehicle's rows are bound to its login both
// ways: it reaches only its own, and cannot move one to another vehicle.
struct Policy {
    const char* table;
    const char* name;
    const char* command;  // as CREATE POLICY writes it
    char catalogCommand;  // as pg_policy keeps it
    const char* role;
    std::string using_;
    std::string check;
};

const std::vector<Policy>& Policies() {
    const std::string own = std::string("vehicle = ") + kLoginVehicle;
    static const std::vector<Policy> policies = {
        {"records", "vehicle_reads", "SELECT", 'r', kVehicleRole, own, ""},
        {"records", "vehicle_adds", "INSERT", 'a', kVehicleRole, "", own},
        {"records", "vehicle_marks", "UPDATE", 'w', kVehicleRole, own, own},
        {"records", "office_reads", "SELECT", 'r', kOfficeRole, "true", ""},
        {"vehicle_logins", "own_login", "SELECT", 'r', kVehicleRole, "login = current_user", ""},
        {"vehicle_logins", "office_logins", "SELECT", 'r', kOfficeRole, "true", ""},
    };
    return policies;
}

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

// A right a role has on a table: per column for those that can be given
// per column, else for the whole table (column "").
using RightKey = std::tuple<std::string, std::string, std::string>;  // role, table, privilege
using Rights = std::map<RightKey, std::set<std::string>>;

const char* const kColumnPrivileges[] = {"SELECT", "INSERT", "UPDATE", "REFERENCES"};
const char* const kTablePrivileges[] = {"DELETE", "TRUNCATE", "TRIGGER"};

Rights ExpectedRights() {
    std::set<std::string> records;
    for (const ServerColumn& column : RecordsColumns()) records.insert(column.name);
    std::set<std::string> logins;
    for (const ServerColumn& column : LoginsColumns()) logins.insert(column.name);
    const std::vector<std::string> inserts = VehicleInserts();
    Rights rights;
    rights[{kVehicleRole, "records", "SELECT"}] = records;
    rights[{kVehicleRole, "records", "INSERT"}] = {inserts.begin(), inserts.end()};
    rights[{kVehicleRole, "records", "UPDATE"}] = {kMarks.begin(), kMarks.end()};
    rights[{kVehicleRole, "vehicle_logins", "SELECT"}] = logins;
    rights[{kOfficeRole, "records", "SELECT"}] = records;
    rights[{kOfficeRole, "vehicle_logins", "SELECT"}] = logins;
    return rights;
}

std::string Listed(const std::set<std::string>& columns) {
    if (columns.size() == 1 && columns.begin()->empty()) return "";
    return " (" + ColumnList(columns) + ")";
}

void CompareRights(const Rights& expected, const Rights& found, std::vector<std::string>& differences) {
    std::set<RightKey> keys;
    for (const auto& [key, columns] : expected) keys.insert(key);
    for (const auto& [key, columns] : found) keys.insert(key);
    for (const RightKey& key : keys) {
        const auto e = expected.find(key);
        const auto f = found.find(key);
        const std::set<std::string> none;
        const std::set<std::string>& want = e == expected.end() ? none : e->second;
        const std::set<std::string>& have = f == found.end() ? none : f->second;
        std::set<std::string> missing;
        std::set<std::string> extra;
        std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::inserter(missing, missing.end()));
        std::set_difference(have.begin(), have.end(), want.begin(), want.end(), std::inserter(extra, extra.end()));
        const auto& [role, table, privilege] = key;
        const std::string what = privilege + " tollvue." + table;
        if (!missing.empty()) differences.push_back(role + " may not " + what + Listed(missing));
        if (!extra.empty()) differences.push_back(role + " may " + what + Listed(extra));
    }
}

}  // namespace

std::span<const char* const> KeyColumns() { return kKey; }

std::vector<std::string> MakeStatements() {
    std::vector<std::string> statements = {
        "CREATE SCHEMA tollvue",
        "REVOKE ALL ON SCHEMA tollvue FROM PUBLIC",
        TableDefinition("records", RecordsColumns(), ", CONSTRAINT records_key UNIQUE (" + KeyList(", ") + ")"),
        "CREATE INDEX records_date ON tollvue.records(date, time)",
        TableDefinition("vehicle_logins", LoginsColumns(), ""),
        "ALTER TABLE tollvue.records ENABLE ROW LEVEL SECURITY",
        "ALTER TABLE tollvue.vehicle_logins ENABLE ROW LEVEL SECURITY",
    };
    for (std::string& statement : RightsStatements()) statements.push_back(std::move(statement));
    return statements;
}

std::vector<std::string> RightsStatements() {
    const std::string v = kVehicleRole;
    const std::string o = kOfficeRole;
    std::vector<std::string> statements = {
        "GRANT USAGE ON SCHEMA tollvue TO " + v + ", " + o,
        // Column rights are taken with the table's.
        "REVOKE ALL ON tollvue.records, tollvue.vehicle_logins FROM PUBLIC, " + v + ", " + o,
        // A vehicle adds its records and reads them back for the conflict
        // check, and changes only their marks; it never removes one, nor
        // sets received_at.
        "GRANT SELECT, INSERT (" + ColumnList(VehicleInserts()) + "), UPDATE (" + ColumnList(kMarks) +
            ") ON tollvue.records TO " + v,
        "GRANT SELECT ON tollvue.vehicle_logins TO " + v + ", " + o,
        "GRANT SELECT ON tollvue.records TO " + o,
    };
    for (const Policy& policy : Policies()) {
        statements.push_back("DROP POLICY IF EXISTS " + std::string(policy.name) + " ON tollvue." + policy.table);
        std::string make = "CREATE POLICY " + std::string(policy.name) + " ON tollvue." + policy.table + " FOR " +
                           policy.command + " TO " + policy.role;
        if (!policy.using_.empty()) make += " USING (" + policy.using_ + ")";
        if (!policy.check.empty()) make += " WITH CHECK (" + policy.check + ")";
        statements.push_back(make);
    }
    return statements;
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

bool CheckRights(PgConnection& server, std::string& differs) {
    differs.clear();
    std::string columnPrivileges;
    for (const char* p : kColumnPrivileges) columnPrivileges += (columnPrivileges.empty() ? "" : ", ") + std::string("('") + p + "')";
    std::string tablePrivileges;
    for (const char* p : kTablePrivileges) tablePrivileges += (tablePrivileges.empty() ? "" : ", ") + std::string("('") + p + "')";
    const std::string from =
        " FROM pg_catalog.pg_roles r CROSS JOIN pg_catalog.pg_class c"
        " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace";
    const std::string where =
        " WHERE r.rolname IN (:vehicles, :office) AND n.nspname = :schema AND c.relname IN ('records', 'vehicle_logins')";
    SqlStatement rights;
    rights.text =
        "SELECT r.rolname, c.relname, a.attname, p.privilege" + from +
        " JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped"
        " CROSS JOIN (VALUES " + columnPrivileges + ") p(privilege)" + where +
        " AND pg_catalog.has_column_privilege(r.oid, c.oid, a.attnum, p.privilege)"
        " UNION ALL SELECT r.rolname, c.relname, '', p.privilege" + from +
        " CROSS JOIN (VALUES " + tablePrivileges + ") p(privilege)" + where +
        " AND pg_catalog.has_table_privilege(r.oid, c.oid, p.privilege)";
    rights.Bind("vehicles", kVehicleRole);
    rights.Bind("office", kOfficeRole);
    rights.Bind("schema", kSchema);
    PgResult granted;
    if (!server.Exec(rights, &granted)) return false;
    Rights found;
    for (int r = 0; r < granted.Rows(); ++r) {
        found[{granted.Text(r, 0), granted.Text(r, 1), granted.Text(r, 3)}].insert(granted.Text(r, 2));
    }
    std::vector<std::string> differences;
    CompareRights(ExpectedRights(), found, differences);

    SqlStatement policies;
    policies.text =
        "SELECT c.relname, p.polname, p.polcmd, p.polpermissive,"
        " pg_catalog.array_to_string(ARRAY(SELECT CASE WHEN o = 0 THEN 'PUBLIC' ELSE pg_catalog.pg_get_userbyid(o) END"
        " FROM pg_catalog.unnest(p.polroles) o ORDER BY 1), ','),"
        " COALESCE(pg_catalog.pg_get_expr(p.polqual, p.polrelid), ''),"
        " COALESCE(pg_catalog.pg_get_expr(p.polwithcheck, p.polrelid), '')"
        " FROM pg_catalog.pg_policy p JOIN pg_catalog.pg_class c ON c.oid = p.polrelid"
        " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = :schema ORDER BY 1, 2";
    policies.Bind("schema", kSchema);
    PgResult made;
    if (!server.Exec(policies, &made)) return false;
    std::set<std::pair<std::string, std::string>> seen;
    // Each expression that binds a vehicle's rows to its login, as the
    // server writes it back: all must read alike.
    std::set<std::string> ownVehicle;
    const std::string own = std::string("vehicle = ") + kLoginVehicle;
    for (int r = 0; r < made.Rows(); ++r) {
        const std::string table = made.Text(r, 0);
        const std::string name = made.Text(r, 1);
        const std::string qual = made.Text(r, 5);
        const std::string check = made.Text(r, 6);
        const auto ours = std::find_if(Policies().begin(), Policies().end(), [&](const Policy& p) {
            return table == p.table && name == p.name;
        });
        if (ours == Policies().end()) {
            differences.push_back("tollvue." + table + " has a policy " + name + " this version does not make");
            continue;
        }
        seen.emplace(table, name);
        if (made.Text(r, 2) != std::string(1, ours->catalogCommand) || !Yes(made.Text(r, 3)) ||
            made.Text(r, 4) != ours->role || qual.empty() != ours->using_.empty() ||
            check.empty() != ours->check.empty()) {
            differences.push_back("the policy " + name + " on tollvue." + table + " is not FOR " + ours->command +
                                  " TO " + ours->role + " as this version makes it");
        }
        if (ours->using_ == own) ownVehicle.insert(qual);
        if (ours->check == own) ownVehicle.insert(check);
    }
    for (const Policy& policy : Policies()) {
        if (seen.count({policy.table, policy.name}) == 0) {
            differences.push_back("tollvue." + std::string(policy.table) + " has no policy " + policy.name);
        }
    }
    if (ownVehicle.size() > 1) {
        differences.push_back("the policies of tollvue.records do not all bind a vehicle's rows to its login alike");
    }
    for (const std::string& difference : differences) differs += (differs.empty() ? "" : "; ") + difference;
    return true;
}

bool CheckMarkRights(PgConnection& server, std::string& differs) {
    differs.clear();
    std::string columns;
    for (const char* name : kMarks) columns += (columns.empty() ? "'" : ", '") + std::string(name) + "'";
    SqlStatement check;
    check.text =
        "SELECT (SELECT bool_and(pg_catalog.has_column_privilege(CAST(:table AS text), m, 'UPDATE'))"
        " FROM pg_catalog.unnest(ARRAY[" + columns + "]) m),"
        " EXISTS (SELECT 1 FROM pg_catalog.pg_policy p JOIN pg_catalog.pg_class c ON c.oid = p.polrelid"
        " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
        " WHERE n.nspname = :schema AND c.relname = 'records' AND p.polname = 'vehicle_marks' AND p.polcmd = 'w')";
    check.Bind("table", std::string(kSchema) + ".records");
    check.Bind("schema", kSchema);
    PgResult found;
    if (!server.Exec(check, &found)) return false;
    if (!Yes(found.Text(0, 0)) || !Yes(found.Text(0, 1))) {
        differs = "the server does not let this login change the marks of its records (a fleet made by an earlier"
                  " version: its administrator runs tollvue-ledger fleet init again)";
    }
    return true;
}

}  // namespace fleet_schema
