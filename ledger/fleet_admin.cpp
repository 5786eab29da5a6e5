#include "ledger/fleet_admin.h"

#include <sys/random.h>

#include <memory>
#include <vector>

#include "ledger/fleet_schema.h"
#include "ledger/pg_connection.h"

namespace {

struct PqFree {
    void operator()(char* text) const { PQfreemem(text); }
};
using PqText = std::unique_ptr<char, PqFree>;

// Well-formed UTF-8 with no control character.
bool IsPlainUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (byte < 0x20 || byte == 0x7F) return false;
        if (byte >= 0x80) {
            if (byte >= 0xC2 && byte <= 0xDF) {
                length = 2;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                length = 3;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                length = 4;
            } else {
                return false;
            }
            if (i + length > text.size()) return false;
            for (std::size_t k = 1; k < length; ++k) {
                if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
            }
        }
        i += length;
    }
    return true;
}

bool IsLoginName(const std::string& name) {
    if (name.empty() || name.size() > 63 || (name[0] >= '0' && name[0] <= '9')) return false;
    for (const char ch : name) {
        if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_')) return false;
    }
    return true;
}

class Admin {
public:
    FleetAdminReport report;
    PgConnection server;

    bool Open(const std::string& setting) {
        PgSetting parsed;
        std::string why;
        if (ParsePgSetting(setting, parsed, why) != PgSettingFault::None) {
            report.outcome = FleetAdminOutcome::SettingRefused;
            report.detail = why;
            return false;
        }
        report.server = parsed.display;
        PgSession session;
        session.applicationName = "tollvue fleet";
        return server.Connect(parsed, session) || Failed();
    }

    bool Failed() {
        report.outcome = FleetAdminOutcome::ServerFailed;
        report.detail = server.Error();
        if (server.IsOpen() && PQtransactionStatus(server.Handle()) != PQTRANS_IDLE) server.Exec("ROLLBACK");
        return false;
    }

    bool Refused(const std::string& why) {
        report.outcome = FleetAdminOutcome::Refused;
        report.detail = server.Display() + ": " + why;
        if (server.IsOpen() && PQtransactionStatus(server.Handle()) != PQTRANS_IDLE) server.Exec("ROLLBACK");
        return false;
    }

    std::string Identifier(const std::string& name) {
        const PqText quoted(PQescapeIdentifier(server.Handle(), name.c_str(), name.size()));
        return quoted ? std::string(quoted.get()) : std::string();
    }

    // A group role for logins, made when missing. The roles are the
    // cluster's: another fleet database on the server may have made them.
    bool GroupRole(const char* role) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            SqlStatement find;
            find.text = "SELECT rolcanlogin, rolsuper FROM pg_catalog.pg_roles WHERE rolname = :role";
            find.Bind("role", role);
            PgResult found;
            if (!server.Exec(find, &found)) return Failed();
            if (found.Rows() == 1) {
                if (found.Text(0, 0) == "t" || found.Text(0, 1) == "t") {
                    return Refused(std::string("the role ") + role + " exists and may log in; it must be a group role");
                }
                return true;
            }
            const std::string make = "CREATE ROLE " + Identifier(role) + " NOLOGIN";
            if (server.Exec(make.c_str())) return true;
            // Made meanwhile by another administrator's run: look again.
            if (server.SqlState() != "42710" && server.SqlState() != "23505") return Failed();
        }
        return Failed();
    }
};

}  // namespace

std::string MakePassword() {
    static const char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    constexpr unsigned kCount = sizeof kLetters - 1;
    std::string password;
    while (password.size() < 24) {
        unsigned char bytes[32];
        if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return {};
        for (const unsigned char byte : bytes) {
            // Only bytes below a whole multiple of the count, so that every
            // letter is as likely.
            if (byte < 256 / kCount * kCount && password.size() < 24) password += kLetters[byte % kCount];
        }
    }
    return password;
}

namespace {

// Runs statements in the transaction open, then checks the rights they
// leave; false after the report is set (and the transaction rolled back).
bool RunAndCheckRights(Admin& admin, const std::vector<std::string>& statements) {
    for (const std::string& statement : statements) {
        if (!admin.server.Exec(statement.c_str())) return admin.Failed();
    }
    std::string differs;
    if (!fleet_schema::CheckRights(admin.server, differs)) return admin.Failed();
    if (!differs.empty()) return admin.Refused(differs);
    return true;
}

}  // namespace

FleetAdminReport FleetInit(const std::string& setting) {
    Admin admin;
    if (!admin.Open(setting)) return admin.report;
    PgResult schema;
    if (!admin.server.Exec("SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = 'tollvue'", &schema)) {
        admin.Failed();
        return admin.report;
    }
    const bool there = schema.Rows() == 1;
    std::string differs;
    if (there) {
        if (!fleet_schema::CheckTables(admin.server, differs)) {
            admin.Failed();
            return admin.report;
        }
        if (!differs.empty()) {
            admin.Refused(differs);
            return admin.report;
        }
        if (!fleet_schema::CheckRights(admin.server, differs)) {
            admin.Failed();
            return admin.report;
        }
        if (differs.empty()) {
            admin.report.outcome = FleetAdminOutcome::AlreadyThere;
            return admin.report;
        }
    } else {
        if (!fleet_schema::CheckEncoding(admin.server, differs)) {
            admin.Failed();
            return admin.report;
        }
        if (!differs.empty()) {
            admin.Refused(differs + " (createdb --encoding UTF8 makes one that is)");
            return admin.report;
        }
    }
    if (!admin.GroupRole(fleet_schema::kVehicleRole) || !admin.GroupRole(fleet_schema::kOfficeRole)) {
        return admin.report;
    }
    PgResult database;
    if (!admin.server.Exec("SELECT current_database()", &database)) {
        admin.Failed();
        return admin.report;
    }
    // Tables made before get this version's rights; a new fleet all of it.
    std::vector<std::string> statements = there ? fleet_schema::RightsStatements() : fleet_schema::MakeStatements();
    statements.push_back("GRANT CONNECT ON DATABASE " + admin.Identifier(database.Text(0, 0)) + " TO " +
                         fleet_schema::kVehicleRole + ", " + fleet_schema::kOfficeRole);
    // Not told that a policy to drop is not there yet.
    if (!admin.server.Exec("BEGIN") || !admin.server.Exec("SET LOCAL client_min_messages = warning")) {
        admin.Failed();
        return admin.report;
    }
    if (!RunAndCheckRights(admin, statements)) return admin.report;
    if (!admin.server.Exec("COMMIT")) {
        admin.Failed();
        return admin.report;
    }
    if (there) {
        admin.report.outcome = FleetAdminOutcome::RightsUpdated;
        admin.report.detail = differs;
    }
    return admin.report;
}

AddedVehicle FleetAddVehicle(const std::string& setting, const VehicleLogin& request) {
    AddedVehicle added;
    Admin admin;
    const auto done = [&]() -> AddedVehicle& {
        added.report = admin.report;
        return added;
    };
    if (request.vehicle.empty() || !IsPlainUtf8(request.vehicle)) {
        admin.report.outcome = FleetAdminOutcome::BadName;
        admin.report.detail = "a vehicle's name must be UTF-8 text without control characters, and not empty";
        return done();
    }
    if (!request.login.empty() && !IsLoginName(request.login)) {
        admin.report.outcome = FleetAdminOutcome::BadName;
        admin.report.detail = "a login name holds lower-case letters, digits and '_' (63 at most), and starts with a letter";
        return done();
    }
    if (request.password.find_first_of(std::string("\0\n\r", 3)) != std::string::npos) {
        admin.report.outcome = FleetAdminOutcome::BadName;
        admin.report.detail = "a password must be one line";
        return done();
    }
    if (!admin.Open(setting)) return done();
    std::string differs;
    if (!fleet_schema::CheckTables(admin.server, differs)) {
        admin.Failed();
        return done();
    }
    if (!differs.empty()) {
        admin.Refused(differs);
        return done();
    }

    SqlStatement bound;
    bound.text = "SELECT login FROM tollvue.vehicle_logins WHERE vehicle = :vehicle";
    bound.Bind("vehicle", request.vehicle);
    PgResult existing;
    if (!admin.server.Exec(bound, &existing)) {
        admin.Failed();
        return done();
    }
    if (existing.Rows() > 0) {
        admin.Refused("the vehicle " + request.vehicle + " has a login already (" + existing.Text(0, 0) + ")");
        return done();
    }

    added.login = request.login;
    if (added.login.empty()) {
        // The same vehicle in the same database always gets the same name.
        SqlStatement name;
        name.text = "SELECT 'tollvue_v_' || substr(md5(current_database() || '/' || :vehicle), 1, 12)";
        name.Bind("vehicle", request.vehicle);
        PgResult made;
        if (!admin.server.Exec(name, &made)) {
            admin.Failed();
            return done();
        }
        added.login = made.Text(0, 0);
    }
    std::string password = request.password;
    if (password.empty()) {
        password = MakePassword();
        added.password = password;
        if (password.empty()) {
            admin.report.outcome = FleetAdminOutcome::Refused;
            admin.report.detail = "the system gave no random bytes for a password";
            return done();
        }
    }
    PgResult method;
    if (!admin.server.Exec("SHOW password_encryption", &method)) {
        admin.Failed();
        return done();
    }
    const std::string algorithm = method.Text(0, 0) == "md5" ? "md5" : "scram-sha-256";
    const PqText verifier(
        PQencryptPasswordConn(admin.server.Handle(), password.c_str(), added.login.c_str(), algorithm.c_str()));
    if (!verifier) {
        admin.report.outcome = FleetAdminOutcome::ServerFailed;
        admin.report.detail = admin.server.Display() + ": the password could not be encrypted";
        return done();
    }
    const std::string verifierText = verifier.get();
    const PqText literal(PQescapeLiteral(admin.server.Handle(), verifierText.c_str(), verifierText.size()));
    // A role's statement takes no parameters: its name and the verifier
    // are quoted by libpq; the password itself never reaches the server.
    const std::string create = "CREATE ROLE " + admin.Identifier(added.login) + " LOGIN PASSWORD " +
                               std::string(literal ? literal.get() : "NULL") + " IN ROLE " + fleet_schema::kVehicleRole;
    SqlStatement bind;
    bind.text = "INSERT INTO tollvue.vehicle_logins(login, vehicle) VALUES (:login, :vehicle)";
    bind.Bind("login", added.login);
    bind.Bind("vehicle", request.vehicle);
    if (!admin.server.Exec("BEGIN")) {
        admin.Failed();
        return done();
    }
    if (!admin.server.Exec(create.c_str())) {
        if (admin.server.SqlState() == "42710") {
            admin.Refused("a role named " + added.login + " exists already");
        } else {
            admin.Failed();
        }
        added.password.clear();
        return done();
    }
    if (!admin.server.Exec(bind)) {
        if (admin.server.SqlState() == "23505") {
            admin.Refused("the vehicle " + request.vehicle + " has a login already");
        } else {
            admin.Failed();
        }
        added.password.clear();
        return done();
    }
    if (!admin.server.Exec("COMMIT")) {
        admin.Failed();
        added.password.clear();
        return done();
    }
    const char* host = PQhost(admin.server.Handle());
    const char* port = PQport(admin.server.Handle());
    const char* database = PQdb(admin.server.Handle());
    added.host = host != nullptr ? host : "";
    added.port = port != nullptr ? port : "";
    added.database = database != nullptr ? database : "";
    return done();
}
