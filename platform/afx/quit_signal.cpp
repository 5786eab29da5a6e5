#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>

#include "platform/afx/modal_session.h"
#include "platform/afx/toolkit.h"

namespace afx {

namespace {

int quitPipe[2] = {-1, -1};

void OnQuitSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(quitPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void InstallQuitSignals() {
    if (quitPipe[0] >= 0) return;
    if (pipe2(quitPipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
    // The handler only writes a byte; the window thread reads it in its
    // event loop and closes the windows there.
    auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char bytes[16];
        while (read(quitPipe[0], bytes, sizeof bytes) > 0) {
        }
        RequestQuit();
    });
    struct sigaction action = {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A closed terminal (SIGHUP) and Ctrl+\ (SIGQUIT) end the program as
    // Ctrl+C and a plain kill do: the shutdown hands the port back.
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(number, &action, nullptr);
}

}  // namespace afx
