#include "platform/afx/help_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

QDialog* MakeHelpDialog(const QString& html, QWidget* parent) {
    auto* help = new QDialog(parent);
    help->setObjectName(QStringLiteral("help"));
    help->setWindowTitle(QStringLiteral("Tollvue のヘルプ"));
    auto* layout = new QVBoxLayout(help);
    auto* text = new QTextBrowser;
    text->setObjectName(QStringLiteral("helpText"));
    text->setOpenExternalLinks(true);
    text->setHtml(html);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, help, &QDialog::close);
    layout->addWidget(buttons);
    const QSize screen = help->screen() != nullptr ? help->screen()->availableSize() : QSize(1024, 600);
    help->resize(QSize(720, 640).boundedTo(screen - QSize(40, 60)));
    return help;
}
