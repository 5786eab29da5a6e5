// The connection setting as libpq reads it, and statements as the server
// takes them; no server needed.
#include <gtest/gtest.h>

#include "ledger/pg_setting.h"
#include "ledger/pg_statement.h"

namespace {

constexpr const char* kSecret = "S3cr3tPw";

struct Refused {
    const char* setting;
    PgSettingFault fault;
};

// Every way a password can be spelled into a setting, each refused, and
// the message about it never holding the password.
TEST(PgSetting, RefusesAPasswordHoweverSpelled) {
    const Refused cases[] = {
        {"host=fleet password=S3cr3tPw", PgSettingFault::Password},
        {"host=fleet password = 'S3cr3tPw'", PgSettingFault::Password},
        {"host=fleet password=", PgSettingFault::Password},
        // libpq keeps "tollvue;password=..." as the user's name.
        {"host=fleet user=tollvue;password=S3cr3tPw", PgSettingFault::Password},
        {"host=fleet PASSWORD=S3cr3tPw", PgSettingFault::Password},
        {"host=fleet password S3cr3tPw", PgSettingFault::Password},
        {"host=fleet sslpassword=S3cr3tPw", PgSettingFault::Password},
        {"host=fleet options='-c password=S3cr3tPw'", PgSettingFault::Password},
        {"postgresql://v1:S3cr3tPw@fleet/tollvue", PgSettingFault::Password},
        {"postgres://v1:S3cr3tPw@fleet/tollvue", PgSettingFault::Password},
        {"postgresql://fleet/tollvue?password=S3cr3tPw", PgSettingFault::Password},
        {"postgresql://fleet/tollvue?pass%77ord=S3cr3tPw", PgSettingFault::Password},
        {"postgresql://v1%3AS3cr3tPw@fleet/tollvue", PgSettingFault::Password},
        {"postgresql://fleet/tollvue?sslpassword=S3cr3tPw", PgSettingFault::Password},
        {"dbname='host=fleet password=S3cr3tPw'", PgSettingFault::Password},
        {"dbname=postgresql://v1:S3cr3tPw@fleet/tollvue", PgSettingFault::Password},
        {"host=fleet dbname='user=v1 S3cr3tPw'", PgSettingFault::NotAName},
        {"v1:S3cr3tPw@fleet", PgSettingFault::NotAName},
        {"host='fleet S3cr3tPw", PgSettingFault::Unreadable},
        {"host=fleet S3cr3tPw", PgSettingFault::Unreadable},
        {"postgresql://[::1/S3cr3tPw", PgSettingFault::Unreadable},
        {"host=fleet application_name='a\nS3cr3tPw'", PgSettingFault::NotAName},
        {"  ", PgSettingFault::Empty},
    };
    for (const Refused& c : cases) {
        PgSetting setting;
        std::string detail;
        EXPECT_EQ(ParsePgSetting(c.setting, setting, detail), c.fault) << c.setting;
        EXPECT_FALSE(detail.empty()) << c.setting;
        EXPECT_EQ(detail.find(kSecret), std::string::npos) << c.setting << ": " << detail;
        EXPECT_TRUE(setting.options.empty()) << c.setting;
        EXPECT_EQ(setting.display, "") << c.setting;
    }
}

// What is shown is rebuilt from what libpq parsed, in its order.
TEST(PgSetting, ShowsWhatWasParsed) {
    const std::pair<const char*, const char*> cases[] = {
        {"fleet", "service=fleet"},
        {" fleet.cars-2 ", "service=fleet.cars-2"},
        {"host=fleet.example.org dbname=tollvue_fleet user=v1 sslmode=verify-full",
         "user=v1 dbname=tollvue_fleet host=fleet.example.org sslmode=verify-full"},
        {"postgresql://v1@fleet.example.org:5433/tollvue_fleet?sslmode=verify-full&sslrootcert=/etc/fleet%20ca.crt",
         "user=v1 dbname=tollvue_fleet host=fleet.example.org port=5433 sslmode=verify-full "
         "sslrootcert='/etc/fleet ca.crt'"},
        {"service=fleet application_name='it\\'s'", "service=fleet application_name='it\\'s'"},
        {"host=fleet user=", "host=fleet"},
    };
    for (const auto& [text, display] : cases) {
        PgSetting setting;
        std::string detail;
        ASSERT_EQ(ParsePgSetting(text, setting, detail), PgSettingFault::None) << text << ": " << detail;
        EXPECT_EQ(setting.display, display) << text;
    }
}

struct Converted {
    const char* text;
    std::vector<const char*> binds;
    const char* expected;  // null: refused
    int params;
};

TEST(PgStatement, NamesBecomeNumberedParameters) {
    const Converted cases[] = {
        {"SELECT :a, :b, :a", {"a", "b"}, "SELECT $1, $2, $1", 2},
        {"SELECT CAST(:x AS integer[])::text, x::date", {"x"}, "SELECT CAST($1 AS integer[])::text, x::date", 1},
        {"SELECT ':a', \":a\", 'it''s :a', :b", {"b"}, "SELECT ':a', \":a\", 'it''s :a', $1", 1},
        {"SELECT 1 -- :a\n, :b /* :c */", {"b"}, "SELECT 1 -- :a\n, $1 /* :c */", 1},
        {"SELECT x LIKE :like ESCAPE '\\' AND y = :y", {"like", "y"}, "SELECT x LIKE $1 ESCAPE '\\' AND y = $2", 2},
        {"SELECT :a_1,:a", {"a_1", "a"}, "SELECT $1,$2", 2},
        {"SELECT :missing", {}, nullptr, 0},
        {"SELECT 1", {"unused"}, nullptr, 0},
        {"SELECT 'open :a", {"a"}, nullptr, 0},
    };
    for (const Converted& c : cases) {
        SqlStatement statement;
        statement.text = c.text;
        for (const char* name : c.binds) statement.Bind(name, SqlValue(std::string(name)));
        PgStatement pg;
        std::string error;
        const bool converted = ToPgStatement(statement, pg, error);
        if (c.expected == nullptr) {
            EXPECT_FALSE(converted) << c.text;
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        ASSERT_TRUE(converted) << c.text << ": " << error;
        EXPECT_EQ(pg.text, c.expected);
        ASSERT_EQ(pg.params.size(), static_cast<std::size_t>(c.params)) << c.text;
        // $n is the value bound under the n-th name met.
        for (std::size_t n = 0; n < pg.params.size(); ++n) {
            EXPECT_EQ(*pg.params[n]->Text(), c.binds[n]) << c.text;
        }
    }
}

}  // namespace
