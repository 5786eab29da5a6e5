// CWinApp::OnHelp (F1): the program's help file, beside the program as
// the original platform keeps it (help/ in the program's folder), shown in
// a window of its own.
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <string>

#include "platform/afx/afx.h"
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
    auto* help = new QDialog;
    help->setAttribute(Qt::WA_DeleteOnClose);
    help->setObjectName(QStringLiteral("help"));
    help->setWindowTitle(QStringLiteral("Tollvue のヘルプ"));
    auto* layout = new QVBoxLayout(help);
    auto* text = new QTextBrowser;
    text->setObjectName(QStringLiteral("helpText"));
    text->setOpenExternalLinks(true);
    text->setHtml(QString::fromUtf8(file.readAll()));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, help, &QDialog::close);
    layout->addWidget(buttons);
    const QSize screen = help->screen() != nullptr ? help->screen()->availableSize() : QSize(1024, 600);
    help->resize(QSize(720, 640).boundedTo(screen - QSize(40, 60)));
    theHelp = help;
    help->show();
}
