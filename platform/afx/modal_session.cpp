#include "platform/afx/modal_session.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace afx {

namespace {

std::vector<ModalSession*> sessions;  // window thread only
bool quitRequested = false;

// Queued, so that a window that is being closed has returned from its
// loop before the next one is looked at.
void ScheduleDismiss() {
    if (QCoreApplication::instance() == nullptr) return;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { DismissInnermost(); });
}

}  // namespace

ModalSession::ModalSession(std::function<void(int)> dismiss) : m_dismiss(std::move(dismiss)) {
    sessions.push_back(this);
    if (quitRequested) ScheduleDismiss();
}

ModalSession::~ModalSession() {
    sessions.erase(std::remove(sessions.begin(), sessions.end(), this), sessions.end());
    if (!quitRequested) return;
    if (sessions.empty()) {
        quitRequested = false;  // the outermost window is closed: done
    } else {
        ScheduleDismiss();
    }
}

void DismissInnermost() {
    if (sessions.empty()) return;
    ModalSession* session = sessions.back();
    session->m_dismiss(++session->m_attempts);
}

void RequestQuit() {
    quitRequested = true;
    DismissInnermost();
}

}  // namespace afx
