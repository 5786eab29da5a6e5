// tollvue-ledger fleet add-vehicle NAME --source SERVICE: a login for one
// vehicle, bound to its name, with no right but to add and read back that
// vehicle's records. The password is read from standard input, or made and
// shown once, for that PC's password file; the server keeps only its
// verifier.
#include <QStringList>

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "ledger/fleet_admin.h"
#include "ledger/fleet_texts.h"
#include "ledger_tool/ledger_commands.h"
#include "ledger_tool/tool_common.h"

namespace {

// One line; on a terminal without echo.
bool ReadPassword(std::string& password) {
    const bool terminal = isatty(STDIN_FILENO) == 1;
    termios before{};
    if (terminal && tcgetattr(STDIN_FILENO, &before) == 0) {
        std::fputs(Say("パスワード: ", "Password: ").toUtf8().constData(), stderr);
        termios quiet = before;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool read = static_cast<bool>(std::getline(std::cin, password));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
        std::fputs("\n", stderr);
    }
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return read && !password.empty();
}

// A field of a .pgpass line: ':' and '\' escaped.
std::string PassField(const std::string& value) {
    std::string out;
    for (const char ch : value) {
        if (ch == ':' || ch == '\\') out += '\\';
        out += ch;
    }
    return out;
}

}  // namespace

int RunFleetAddVehicleCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        Say("一台の車両のログインを作り、その車両の名前 (tollvue.conf の vehicle=) に結び付けます。このログインは\n"
            "その車両の記録を加えて読み返すことだけができます。パスワードは --password-stdin で標準入力から読むか、\n"
            "作って一度だけ表示します (その PC の ~/.pgpass に置いてください)。サーバーはパスワードそのものを保存しません。\n"
            "終了コード: 0 成功, 2 コマンドラインの誤り・名前が使えない, 4 サーバーに届かない・拒否された・すでにある",
            "Makes a login for one vehicle, bound to the vehicle's name (vehicle= of its tollvue.conf). The login\n"
            "may only add and read back that vehicle's records. The password is read from standard input with\n"
            "--password-stdin, or made and shown once (put it into that PC's ~/.pgpass); the server never keeps\n"
            "the password itself.\n"
            "Exit codes: 0 done, 2 wrong command line or an unusable name, 4 the server cannot be reached,\n"
            "refused, or the vehicle or login is there already."));
    parser.addHelpOption();
    const QCommandLineOption source(QStringLiteral("source"),
                                    Say("サーバー (所有者の接続)", "the server (an owner's connection)"),
                                    QStringLiteral("SERVICE"));
    const QCommandLineOption login(QStringLiteral("login"),
                                   Say("ログイン名 (既定: データベースと車両の名前から作る)",
                                       "the login's name (default: made from the database's and the vehicle's)"),
                                   QStringLiteral("LOGIN"));
    const QCommandLineOption passwordStdin(QStringLiteral("password-stdin"),
                                           Say("パスワードを標準入力から一行読む", "read the password from standard input (one line)"));
    parser.addOptions({source, login, passwordStdin});
    parser.addPositionalArgument(QStringLiteral("NAME"), Say("車両の名前", "the vehicle's name"));
    if (!parser.parse(arguments)) {
        PrintError(parser.errorText());
        return ledger_exit::kUsage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
        return ledger_exit::kDone;
    }
    if (!parser.isSet(source) || parser.positionalArguments().size() != 1) {
        PrintError(Say("車両の名前を一つと --source SERVICE を指定してください", "give one vehicle NAME and --source SERVICE"));
        return ledger_exit::kUsage;
    }
    VehicleLogin request;
    request.vehicle = parser.positionalArguments().first().toStdString();
    if (parser.isSet(login)) request.login = parser.value(login).toStdString();
    if (parser.isSet(passwordStdin) && !ReadPassword(request.password)) {
        PrintError(Say("標準入力にパスワードがありません", "no password on standard input"));
        return ledger_exit::kUsage;
    }

    const bool japanese = UserIsJapanese();
    const AddedVehicle added = FleetAddVehicle(parser.value(source).toStdString(), request);
    switch (added.report.outcome) {
    case FleetAdminOutcome::Done:
    case FleetAdminOutcome::AlreadyThere:
    case FleetAdminOutcome::RightsUpdated:
        break;
    case FleetAdminOutcome::SettingRefused:
    case FleetAdminOutcome::BadName:
        PrintError(QString::fromStdString(FleetAdminText(added.report, japanese)));
        return ledger_exit::kUsage;
    case FleetAdminOutcome::ServerFailed:
    case FleetAdminOutcome::Refused:
        PrintError(QString::fromStdString(FleetAdminText(added.report, japanese)));
        return ledger_exit::kServer;
    }
    const std::string host = added.host.empty() || added.host[0] == '/' ? "HOST" : added.host;
    std::printf("%s\n", Say("車両「%1」のログイン: %2", "the login of vehicle \"%1\": %2")
                            .arg(QString::fromStdString(request.vehicle), QString::fromStdString(added.login))
                            .toUtf8()
                            .constData());
    if (!added.password.empty()) {
        std::printf("%s\n", Say("パスワード (この一度だけ表示します): %1", "password (shown this once only): %1")
                                .arg(QString::fromStdString(added.password))
                                .toUtf8()
                                .constData());
    }
    const std::string password = added.password.empty() ? "PASSWORD" : PassField(added.password);
    std::printf("%s\n  %s:%s:%s:%s:%s\n", Say("その PC の ~/.pgpass (0600) に:", "for that PC's ~/.pgpass (mode 0600):")
                                             .toUtf8()
                                             .constData(),
                PassField(host).c_str(), PassField(added.port).c_str(), PassField(added.database).c_str(),
                PassField(added.login).c_str(), password.c_str());
    if (host == "HOST") {
        std::printf("%s\n", Say("(HOST は その PC から見たサーバーの名前)", "(HOST: the server's name as that PC reaches it)")
                                .toUtf8()
                                .constData());
    }
    return ledger_exit::kDone;
}
