// The fleet server's tables, as `fleet init` makes them and as every sync
// and reader checks them in the catalog before using them: a table of
// another shape (no key, a key without the vehicle, a column of another
// type) is refused, never used as it is.
#pragma once

#include <span>
#include <string>
#include <vector>

class PgConnection;

namespace fleet_schema {

inline constexpr const char* kSchema = "tollvue";
// Group roles: every vehicle's login is in the first, every office login
// in the second. Roles are the cluster's, so one pair serves every fleet
// database on a server.
inline constexpr const char* kVehicleRole = "tollvue_vehicles";
inline constexpr const char* kOfficeRole = "tollvue_office";

// The record's key on the server: the vehicle is in it, as two vehicles
// can pass one gate in the same second.
std::span<const char* const> KeyColumns();

// The statements that make the schema, its tables and indexes, and give
// the two group roles their rights and row-level policies, in order (the
// roles are made apart: they may exist already).
std::vector<std::string> MakeStatements();
// The rights and policies alone: every right of the two roles (and of
// PUBLIC) on the tables taken away and this version's given, our
// policies made anew. Run again on the tables of an earlier version, in
// one transaction, they bring its rights to this version's.
std::vector<std::string> RightsStatements();

// The server's tables as this version needs them: false with the
// connection's error when the catalog cannot be read; differs empty when
// everything is as made, else what is not, in a line for the user.
bool CheckTables(PgConnection& server, std::string& differs);
// What the two roles may do with the tables (their effective rights,
// through PUBLIC and other roles too) and the row-level policies on them,
// as RightsStatements() gives them; a policy this version does not make
// is a difference. The same result convention.
bool CheckRights(PgConnection& server, std::string& differs);
// What a sync needs to send marks: the login may change the mark columns
// and our policy for that is there (a fleet made by an earlier version has
// neither). The same result convention.
bool CheckMarkRights(PgConnection& server, std::string& differs);
// The database keeps text as UTF-8 (any other encoding cannot hold every
// name); the same result convention.
bool CheckEncoding(PgConnection& server, std::string& differs);

}  // namespace fleet_schema
