#include "platform/afx/controls.h"

#include <qdrawutil.h>

#include <QEvent>
#include <QPainter>
#include <QPushButton>

#include "platform/afx/gdi.h"
#include "platform/afx/qt_text.h"

namespace afx {

namespace {

// Static text and icons. Painted on every paint with the colours that the
// dialog's control-colour handler gives at that moment, as the window
// system asks for them.
class StaticWidget : public QWidget {
public:
    StaticWidget(AfxWindow* control, QWidget* parent) : QWidget(parent), m_control(control) {
        // Clicks go to the dialog beneath, as on a static without notify.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AfxColors colors = AfxWindow::AskColors(m_control, CTLCOLOR_STATIC);
        QPainter painter(this);
        painter.fillRect(rect(), colors.background);
        if (m_control->kind == AfxKind::StaticIcon) {
            if (m_control->icon != nullptr) painter.drawImage(QPoint(0, 0), m_control->icon->image);
            return;
        }
        int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        if ((m_control->style & SS_NOPREFIX) == 0) flags |= Qt::TextShowMnemonic;
        const QString text = FromCp932(m_control->text);
        if (colors.opaqueText) painter.fillRect(painter.boundingRect(rect(), flags, text), colors.textBackground);
        painter.setPen(colors.text);
        painter.drawText(rect(), flags, text);
    }

private:
    AfxWindow* m_control;
};

// A group box: an etched frame with its title in the top line; the title
// stands on the brush that the control-colour handler gives.
class GroupBoxWidget : public QWidget {
public:
    GroupBoxWidget(AfxWindow* control, QWidget* parent) : QWidget(parent), m_control(control) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AfxColors colors = AfxWindow::AskColors(m_control, CTLCOLOR_STATIC);
        QPainter painter(this);
        const QFontMetrics metrics = fontMetrics();
        const QString title = FromCp932(m_control->text);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine;
        const int indent = metrics.averageCharWidth() + 2;
        QRect titleRect = painter.boundingRect(QRect(indent, 0, width() - 2 * indent, metrics.height()), flags, title);
        const bool hasTitle = !title.isEmpty();

        const QRect frame(0, metrics.height() / 2, width(), height() - metrics.height() / 2);
        painter.save();
        if (hasTitle) {
            // The frame's top line leaves a gap for the title.
            QRegion clip(rect());
            clip -= titleRect.adjusted(-2, 0, 2, 0);
            painter.setClipRegion(clip);
        }
        qDrawShadeRect(&painter, frame, palette(), true, 1, 0);
        painter.restore();

        if (!hasTitle) return;
        painter.fillRect(titleRect.adjusted(-2, 0, 2, 0), colors.background);
        if (colors.opaqueText) painter.fillRect(titleRect, colors.textBackground);
        painter.setPen(colors.text);
        painter.drawText(titleRect, flags, title);
    }

private:
    AfxWindow* m_control;
};

// Push buttons ask for their colours too; the brush shows where the
// button's face leaves the rectangle uncovered.
class ButtonColors : public QObject {
public:
    ButtonColors(AfxWindow* control, QPushButton* button) : QObject(button), m_control(control) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        auto* button = static_cast<QPushButton*>(object);
        const AfxColors colors = AfxWindow::AskColors(m_control, CTLCOLOR_BTN);
        {
            QPainter painter(button);
            painter.fillRect(button->rect(), colors.background);
        }
        // A disabled button keeps the grey text of its disabled colours.
        if (button->palette().color(QPalette::Active, QPalette::ButtonText) != colors.text) {
            QPalette palette = button->palette();
            palette.setColor(QPalette::Active, QPalette::ButtonText, colors.text);
            palette.setColor(QPalette::Inactive, QPalette::ButtonText, colors.text);
            button->setPalette(palette);
        }
        return false;
    }

private:
    AfxWindow* m_control;
};

}  // namespace

QWidget* CreateControlWidget(AfxWindow* control, QWidget* dialogWidget) {
    switch (control->kind) {
        case AfxKind::PushButton: {
            auto* button = new QPushButton(FromCp932(control->text), dialogWidget);
            // The dialog decides what Enter presses.
            button->setAutoDefault(false);
            button->setDefault(control->id == control->dialog->defaultId);
            button->installEventFilter(new ButtonColors(control, button));
            QObject::connect(button, &QPushButton::clicked, button, [control] { AfxWindow::SendClick(control); });
            return button;
        }
        case AfxKind::GroupBox: return new GroupBoxWidget(control, dialogWidget);
        case AfxKind::StaticText:
        case AfxKind::StaticIcon: return new StaticWidget(control, dialogWidget);
        case AfxKind::ListView: return CreateListView(control, dialogWidget);
        case AfxKind::Dialog: break;
    }
    return nullptr;
}

}  // namespace afx
