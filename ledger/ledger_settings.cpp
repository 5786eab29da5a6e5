#include "ledger/ledger_settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ledger/ledger_place.h"

namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string Home() {
    const char* home = std::getenv("HOME");
    return home != nullptr ? home : "";
}

// An XDG base folder: the variable when it holds an absolute path, else
// the fallback under the home folder.
std::string BaseFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return value;
    return Home() + "/" + fallback;
}

}  // namespace

std::string LedgerSettingsFile() { return BaseFolder("XDG_CONFIG_HOME", ".config") + "/tollvue/tollvue.conf"; }

std::string DataFolder() { return BaseFolder("XDG_DATA_HOME", ".local/share") + "/tollvue"; }

std::string DefaultLedgerPath() { return DataFolder() + "/ledger.sqlite3"; }

LedgerSettings ParseLedgerSettings(const std::string& text) {
    LedgerSettings settings;
    settings.path = DefaultLedgerPath();
    std::string section;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        ++number;
        if (number == 1 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
        const std::string line = Trimmed(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                settings.unreadLines.push_back(number);
                continue;
            }
            section = Trimmed(line.substr(1, line.size() - 2));
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            settings.unreadLines.push_back(number);
            continue;
        }
        const std::string key = Trimmed(line.substr(0, equals));
        const std::string value = Trimmed(line.substr(equals + 1));
        if (section == "ledger" && key == "path") {
            if (value.empty()) continue;
            settings.path = value.compare(0, 2, "~/") == 0 ? Home() + value.substr(1) : value;
        } else if (section == "ledger" && key == "vehicle") {
            settings.vehicle = value;
        } else if (section == "sync" && key == "service") {
            settings.service = value;
        } else if (section == "claim" && key == "name") {
            settings.claimant = value;
        } else if (section == "claim" && key == "section") {
            settings.claimantSection = value;
        }
    }
    return settings;
}

LedgerSettings ReadLedgerSettings() { return ReadLedgerSettings(LedgerSettingsFile()); }

LedgerSettings ReadLedgerSettings(const std::string& file) {
    std::string detail;
    // A FIFO would be waited on; only a regular file is read.
    if (PrepareLedgerPlace(file, false, detail) != LedgerProblem::None) return ParseLedgerSettings("");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return ParseLedgerSettings(text.str());
}
