// The start-up reference: the least a Qt dialog program does before it can
// answer the unit. An application, a shown dialog, the port opened as the
// program finds it, and every setup command answered. With --label the
// dialog also shows one line of Japanese text, which makes the toolkit load
// its font configuration and a font, as any dialog with text does.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QSocketNotifier>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr unsigned char kSetupLead = 0xF0;
constexpr unsigned char kReplySetup = 0xF8;

int OpenPort() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome == nullptr) return -1;
    const std::string path = std::string(configHome) + "/tollvue/ports/com1";
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    termios line{};
    tcgetattr(fd, &line);
    cfmakeraw(&line);
    cfsetspeed(&line, B9600);
    tcsetattr(fd, TCSANOW, &line);
    tcflush(fd, TCIFLUSH);  // as the program purges what came before it listened
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("reference");
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0) {
        auto* label = new QLabel(QString::fromUtf8("初期状態"), &dialog);
        label->move(10, 10);
    }
    dialog.show();

    const int fd = OpenPort();
    if (fd < 0) return 1;
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [fd] {
        unsigned char bytes[256];
        const ssize_t n = read(fd, bytes, sizeof bytes);
        for (ssize_t i = 0; i < n; ++i) {
            if (bytes[i] == kSetupLead) {
                [[maybe_unused]] const ssize_t written = write(fd, &kReplySetup, 1);
            }
        }
    });
    return QApplication::exec();
}
