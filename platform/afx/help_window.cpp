// CWinApp::OnHelp (F1): the program's help file, beside the program as
// the original platform keeps it (help/ in the program's folder), shown in
// a window of its own.
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>

#include <string>

#include "platform/afx/afx.h"
#include "platform/afx/help_dialog.h"
#include "platform/codepage/cp932.h"

namespace {

QPointer<QDialog> theHelp;

QString HelpFile() { return QCoreApplication::applicationDirPath() + QStringLiteral("/help/tollvue-help.html"); }

}  // namespace

void CWinApp::OnHelp() {
    if (theHelp != nullptr) {
        theHelp->show();
        theHelp->raise();
        theHelp->activateWindow();
        return;
    }
    QFile file(HelpFile());
    if (!file.open(QIODevice::ReadOnly)) {
        const std::string text = "ヘルプ ファイルが見つかりません。\n" + HelpFile().toStdString();
        AfxMessageBox(cp932::FromUtf8Lossy(text).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    QDialog* help = MakeHelpDialog(QString::fromUtf8(file.readAll()));
    help->setAttribute(Qt::WA_DeleteOnClose);
    theHelp = help;
    help->show();
}
