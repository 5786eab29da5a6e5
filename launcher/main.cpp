// tollvue: starts the program in the user's own folder, so that its
// settings file and its database live in one known place whatever folder
// the menu or the shell starts it in.
//   0 or the program's own status   the program ran
//   1                               the folder could not be made or entered
//   127                             the program could not be started
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "launcher/user_folder.h"

namespace {

constexpr int kExitNoFolder = 1;
constexpr int kExitNoProgram = 127;

// The folder this launcher was started from, resolved.
std::string OwnFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::string();
    const std::string self(path, static_cast<std::size_t>(length));
    return self.substr(0, self.find_last_of('/'));
}

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// Told on standard error, and in a box where there is a display to show it.
void Tell(QMessageBox::Icon icon, const QString& text) {
    std::fprintf(stderr, "tollvue: %s\n", text.toLocal8Bit().constData());
    if (!HasDisplay()) return;
    int argc = 1;
    char name[] = "tollvue";
    char* argv[] = {name, nullptr};
    const QApplication application(argc, argv);
    QMessageBox box(icon, QStringLiteral("Tollvue"), text, QMessageBox::Ok);
    box.setWindowIcon(QIcon::fromTheme(QStringLiteral("tollvue")));
    box.exec();
}

// The box for a missing database: true when the user chose to start
// without names (an empty database, every place NONE until named).
bool OffersToStartWithoutNames(const QString& text) {
    std::fprintf(stderr, "tollvue: %s\n", text.toLocal8Bit().constData());
    if (!HasDisplay()) return false;
    int argc = 1;
    char name[] = "tollvue";
    char* argv[] = {name, nullptr};
    const QApplication application(argc, argv);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Tollvue"), text);
    box.setWindowIcon(QIcon::fromTheme(QStringLiteral("tollvue")));
    QPushButton* without = box.addButton(QStringLiteral("名前なしで始める(&N)"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("このまま起動(&S)"), QMessageBox::RejectRole);
    box.setDefaultButton(without);
    box.exec();
    return box.clickedButton() == without;
}

bool AsksOnlyForText(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "--version") return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string own = OwnFolder();
    const std::string program = own + "/" TOLLVUE_LAUNCHER_TO_PROGRAM;

    if (!AsksOnlyForText(argc, argv)) {
        const std::string folder = launcher::UserFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        std::string error = folder.empty() ? "HOME is not set" : std::string();
        if (error.empty() && launcher::MakeUserFolder(folder, error) && chdir(folder.c_str()) != 0) {
            error = folder + ": " + std::strerror(errno);
        }
        if (!error.empty()) {
            Tell(QMessageBox::Critical, QStringLiteral("Tollvue のフォルダーを用意できません。\n%1")
                                            .arg(QString::fromLocal8Bit(error.c_str())));
            return kExitNoFolder;
        }
        if (access("etcdatabase.csv", F_OK) != 0) {
            const QString examples =
                QDir::cleanPath(QString::fromLocal8Bit((own + "/" TOLLVUE_LAUNCHER_TO_EXAMPLES).c_str()));
            const bool empty = OffersToStartWithoutNames(
                QStringLiteral("路線・料金所データベース etcdatabase.csv がまだありません。\n"
                               "次のフォルダーに置いてから、Tollvue を起動し直してください。\n\n%1\n\n"
                               "書き方は「man tollvue」に、見本は %2 にあります。\n\n"
                               "「名前なしで始める」と空のデータベースを作って通信ポートを開きます。"
                               "路線と料金所は名前を付けるまで NONE と表示され、利用台帳の「名前を付ける」で名前を付けられます。\n"
                               "「このまま起動」ではデータベースがないため通信ポートは開きません。")
                    .arg(QString::fromLocal8Bit(folder.c_str()), examples));
            // Made only where there is none: never over a database.
            if (empty) {
                const int file = open("etcdatabase.csv", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                if (file < 0 || close(file) != 0) {
                    Tell(QMessageBox::Warning, QStringLiteral("空のデータベースを作れませんでした: %1")
                                                   .arg(QString::fromLocal8Bit(std::strerror(errno))));
                }
            }
        }
    }

    argv[0] = const_cast<char*>(program.c_str());
    execv(program.c_str(), argv);
    std::fprintf(stderr, "tollvue: %s: %s\n", program.c_str(), std::strerror(errno));
    return kExitNoProgram;
}
