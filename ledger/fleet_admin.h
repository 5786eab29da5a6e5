// What the fleet's administrator runs once, on a connection of the
// database's owner: the server's tables with their rights and row-level
// policies, and a login for each vehicle, bound to that vehicle's name, so
// that a vehicle's PC can add and read back only its own records.
#pragma once

#include <string>

enum class FleetAdminOutcome {
    Done,
    AlreadyThere,    // init: the tables are there, as this version makes them
    RightsUpdated,   // init: the tables were there; their rights are now this version's (detail: what was not)
    SettingRefused,  // the setting holds a password or cannot be read
    ServerFailed,    // unreachable, or it refused a statement (rights, ...)
    Refused,         // init: tables of another shape; add-vehicle: a vehicle or login there already
    BadName,         // add-vehicle: a vehicle's name, login or password that cannot be one
};

struct FleetAdminReport {
    FleetAdminOutcome outcome = FleetAdminOutcome::Done;
    std::string server;  // the setting as shown
    std::string detail;  // one line
};

FleetAdminReport FleetInit(const std::string& setting);

struct VehicleLogin {
    std::string vehicle;   // as tollvue.conf's vehicle= names it
    std::string login;     // empty: made from the database's and the vehicle's names
    std::string password;  // empty: one is made (and given back once)
};

struct AddedVehicle {
    FleetAdminReport report;
    std::string login;
    std::string password;  // the one made; empty when it was given
    // Where the administrator's connection went, for the PC's files.
    std::string host, port, database;
};

// The vehicle's name must be UTF-8 without control characters; a login
// name lower-case letters, digits and '_'. The server keeps only the
// password's SCRAM verifier, made here, never the password itself.
AddedVehicle FleetAddVehicle(const std::string& setting, const VehicleLogin& login);

// A password of 24 letters and digits from the system's random source;
// empty when there is none.
std::string MakePassword();
