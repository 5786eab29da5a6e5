#include "platform/afx/toolkit.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/afx/cross_thread.h"
#include "platform/afx/dialog_builder.h"

namespace afx {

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
    StartCrossThreadCalls();
}

void StopToolkit() { StopCrossThreadCalls(); }

}  // namespace afx
