#include "platform/afx/message_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "platform/afx/cross_thread.h"
#include "platform/afx/message_box_style.h"
#include "platform/afx/modal_session.h"
#include "platform/afx/qt_text.h"
#include "platform/afx/window.h"
#include "platform/afx/window_placement.h"

namespace afx {

namespace {

// Centred over its owner as it opens, as the window system places a
// message box: once its size is known and before it is mapped. The
// toolkit's own placement guesses the owner's frame, and without a window
// manager guesses wrong.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        CentreWindow(this, parentWidget() != nullptr ? parentWidget()->window() : nullptr);
    }
};

// The window system's own Japanese button texts.
QString ButtonText(int answer) {
    switch (answer) {
        case IDOK: return QStringLiteral("OK");
        case IDCANCEL: return QStringLiteral("キャンセル");
        case IDABORT: return QStringLiteral("中止(&A)");
        case IDRETRY: return QStringLiteral("再試行(&R)");
        case IDIGNORE: return QStringLiteral("無視(&I)");
        case IDYES: return QStringLiteral("はい(&Y)");
        case IDNO: return QStringLiteral("いいえ(&N)");
        default: return QString();
    }
}

QMessageBox::Icon BoxIcon(UINT icon) {
    switch (icon) {
        case MB_ICONHAND: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONASTERISK: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// Alt+Space is the window menu's key; without a window manager to take
// it, the focused button would see a space and answer the box.
class AltSpaceFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::AltModifier) != 0) return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QAbstractButton* AnswerButton(QMessageBox* box, int answer) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->property(kAnswerProperty).toInt() == answer) return button;
    }
    return nullptr;
}

int ShowMessageBox(LPCSTR text, UINT type) {
    const MessageBoxStyle style = DescribeMessageBox(type);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return style.defaultId;

    QWidget* owner = VisibleMainWidget();
    CentredMessageBox box(owner);
    const CWinApp* app = AfxGetApp();
    box.setWindowTitle(FromCp932(app != nullptr ? app->m_pszAppName : nullptr));
    box.setTextFormat(Qt::PlainText);
    box.setText(FromCp932(text));
    box.setIcon(BoxIcon(style.icon));
    box.setProperty(kIconProperty, style.icon);
    for (int i = 0; i < style.buttonCount; ++i) {
        // One role for all keeps the window system's order, left to right,
        // and leaves Esc to the escape answer alone.
        QPushButton* button = box.addButton(ButtonText(style.buttons[i]), QMessageBox::ActionRole);
        button->setProperty(kAnswerProperty, style.buttons[i]);
    }
    auto* altSpace = new AltSpaceFilter(&box);
    box.installEventFilter(altSpace);
    for (QAbstractButton* button : box.buttons()) button->installEventFilter(altSpace);
    box.setDefaultButton(qobject_cast<QPushButton*>(AnswerButton(&box, style.defaultId)));
    if (style.escapeId != 0) box.setEscapeButton(AnswerButton(&box, style.escapeId));
    box.setWindowModality(Qt::ApplicationModal);

    const ModalSession session([&box, &style](int) {
        if (QAbstractButton* button = AnswerButton(&box, style.dismissId)) button->click();
    });
    box.exec();
    ReactivateOwner(owner);
    if (QAbstractButton* clicked = box.clickedButton()) return clicked->property(kAnswerProperty).toInt();
    return style.escapeId != 0 ? style.escapeId : style.defaultId;
}

}  // namespace afx

int AfxMessageBox(LPCSTR text, UINT type, UINT) {
    if (afx::OnWindowThread()) return afx::ShowMessageBox(text, type);
    struct Call {
        LPCSTR text;
        UINT type;
        int answer;
    } call{text, type, 0};
    afx::CallOnWindowThread(
        [](void* context) {
            auto* c = static_cast<Call*>(context);
            // Once the main window is closing, a box would hold up the
            // thread that shuts it down; the caller gets the default answer.
            c->answer = afx::MainWindowClosing() ? afx::DescribeMessageBox(c->type).defaultId
                                                 : afx::ShowMessageBox(c->text, c->type);
        },
        &call);
    return call.answer;
}
