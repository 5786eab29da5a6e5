#include "ledger/pg_setting.h"

#include <libpq-fe.h>

#include <algorithm>
#include <memory>

namespace {

struct OptionsFree {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; });
    return text;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool IsUri(const std::string& text) { return StartsWith(text, "postgresql://") || StartsWith(text, "postgres://"); }

// What a pg_service.conf section can be called, and nothing that could be
// taken for a host, a user or a password.
bool IsServiceName(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
               ch == '.' || ch == '-';
    });
}

// libpq quotes the text it could not read, and for a URI the whole URI:
// those parts may hold a password and are left out.
std::string WithoutQuoted(const std::string& message) {
    std::string out;
    bool quoted = false;
    for (const char ch : Trimmed(message)) {
        if (ch == '"') {
            out += quoted ? "\"" : "\"...";
            quoted = !quoted;
        } else if (!quoted) {
            out += ch == '\n' ? ' ' : ch;
        }
    }
    return out;
}

// A URI's user:password@ spelled inside some value.
bool HoldsUserInfoPassword(const std::string& value) {
    const auto scheme = value.find("://");
    if (scheme == std::string::npos) return false;
    const auto at = value.find('@', scheme);
    const auto colon = value.find(':', scheme + 3);
    return at != std::string::npos && colon != std::string::npos && colon < at;
}

}  // namespace

std::string ConnectionPair(const std::string& keyword, const std::string& value) {
    const bool plain = !value.empty() && value.find_first_of(" \t'\\") == std::string::npos;
    if (plain) return keyword + "=" + value;
    std::string quoted = keyword + "='";
    for (const char ch : value) {
        if (ch == '\'' || ch == '\\') quoted += '\\';
        quoted += ch;
    }
    return quoted + "'";
}

PgSettingFault ParsePgSetting(const std::string& raw, PgSetting& setting, std::string& detail) {
    setting = {};
    detail.clear();
    const std::string text = Trimmed(raw);
    if (text.empty()) {
        detail = "no server is named";
        return PgSettingFault::Empty;
    }
    if (!IsUri(text) && text.find('=') == std::string::npos) {
        if (!IsServiceName(text)) {
            detail = "a service name holds only letters, digits, '_', '.' and '-'";
            return PgSettingFault::NotAName;
        }
        setting.options.emplace_back("service", text);
        setting.display = ConnectionPair("service", text);
        return PgSettingFault::None;
    }

    char* error = nullptr;
    const std::unique_ptr<PQconninfoOption, OptionsFree> parsed(PQconninfoParse(text.c_str(), &error));
    if (!parsed) {
        detail = error != nullptr ? WithoutQuoted(error) : "libpq cannot read it";
        PQfreemem(error);
        // A password spelled without "=" is still a password.
        return Lower(text).find("password") != std::string::npos ? PgSettingFault::Password : PgSettingFault::Unreadable;
    }
    for (const PQconninfoOption* option = parsed.get(); option->keyword != nullptr; ++option) {
        if (option->val == nullptr) continue;
        const std::string keyword = option->keyword;
        const std::string value = option->val;
        if (keyword == "password" || keyword == "sslpassword") {
            detail = keyword + " is set; a password belongs in ~/.pgpass (PGPASSFILE) or the service file";
            setting = {};
            return PgSettingFault::Password;
        }
        // "user=fleet;password=..." is one value to libpq, and so is a
        // connection string inside a database name.
        if (Lower(value).find("password") != std::string::npos || HoldsUserInfoPassword(value) ||
            (keyword == "user" && value.find(':') != std::string::npos)) {
            detail = "the value of " + keyword + " holds a password";
            setting = {};
            return PgSettingFault::Password;
        }
        if (keyword == "dbname" && (value.find('=') != std::string::npos || IsUri(value))) {
            detail = "dbname holds a connection string of its own";
            setting = {};
            return PgSettingFault::NotAName;
        }
        if (std::any_of(value.begin(), value.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; })) {
            detail = "the value of " + keyword + " holds a control character";
            setting = {};
            return PgSettingFault::NotAName;
        }
        if (value.empty()) continue;
        setting.options.emplace_back(keyword, value);
        if (!setting.display.empty()) setting.display += ' ';
        setting.display += ConnectionPair(keyword, value);
    }
    if (setting.display.empty()) setting.display = "(libpq's defaults)";
    return PgSettingFault::None;
}

std::string PgSettingDisplay(const std::string& text) {
    PgSetting setting;
    std::string detail;
    return ParsePgSetting(text, setting, detail) == PgSettingFault::None ? setting.display : std::string();
}
