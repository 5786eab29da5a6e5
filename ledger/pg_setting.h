// The fleet server as the user names it ([sync] service= or --source): a
// libpq service name, a key=value connection string or a URI, read by
// libpq's own parser. A password never belongs here (it goes into
// ~/.pgpass or the service file), so a setting that holds one, however it
// is spelled, is refused; and the setting is only ever shown rebuilt from
// what was parsed, without anything secret, never as it was written.
#pragma once

#include <string>
#include <utility>
#include <vector>

enum class PgSettingFault {
    None,
    Empty,
    Password,    // a password is in it
    Unreadable,  // libpq cannot read it
    NotAName,    // neither a service name nor a connection string
};

struct PgSetting {
    // What the user gave, keyword and value, in libpq's order.
    std::vector<std::pair<std::string, std::string>> options;
    // "host=fleet.example.org dbname=tollvue_fleet user=v1": for messages.
    std::string display;
};

// detail says what is wrong, in words that hold nothing of the setting's
// values (libpq's own message with its quoted parts left out).
PgSettingFault ParsePgSetting(const std::string& text, PgSetting& setting, std::string& detail);

// One keyword=value as a connection string writes it (quoted when needed).
std::string ConnectionPair(const std::string& keyword, const std::string& value);

// The setting as shown; empty when it is refused.
std::string PgSettingDisplay(const std::string& text);
