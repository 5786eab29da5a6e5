#include "platform/afx/toolkit.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QThread>
#include <QThreadPool>
#include <QTranslator>

#include <algorithm>

#include "platform/afx/cross_thread.h"
#include "platform/afx/dialog_builder.h"

namespace afx {

namespace {

// The raster engine hands large fills to the global thread pool, a thread
// a processor, while the window thread waits for them. A list paint then
// takes every processor, and the monitor thread woken by a frame, and the
// kernel worker that carries its reply, wait for one. Painting may use all
// processors but one.
void LeaveAProcessorFree() {
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

}  // namespace

void StartToolkit(const AFX_RESOURCES& resources, bool loadTranslations) {
    if (loadTranslations) {
        // Standard dialogs (the file dialog, its questions, its dates) in
        // Japanese, when the translations are installed.
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
        }
    }
    if (!resources.dialogs.empty()) QApplication::setFont(DialogFont(resources.dialogs.front()));
    LeaveAProcessorFree();
    StartCrossThreadCalls();
}

void StopToolkit() { StopCrossThreadCalls(); }

}  // namespace afx
