#include "onscreenkeyboard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

OnScreenKeyboard::OnScreenKeyboard(QObject *parent)
    : QObject(parent)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

OnScreenKeyboard::~OnScreenKeyboard() = default;

bool OnScreenKeyboard::enabled()
{
    return qgetenv("QT_IM_MODULE") == "qtvirtualkeyboard";
}

void OnScreenKeyboard::setInset(qreal inset)
{
    if (qFuzzyCompare(m_inset + 1, inset + 1))
        return;
    m_inset = inset;
    emit insetChanged();
}

void OnScreenKeyboard::setHardware(bool inUse)
{
    if (m_hardware == inUse)
        return;
    m_hardware = inUse;
    emit hardwareKeyboardInUseChanged();
}

bool OnScreenKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    // Only what the window system delivers: the on-screen keyboard's own keys are sent by
    // the program itself and are not spontaneous.
    if (event->spontaneous()) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Modifiers alone and the media keys of a touch panel's bezel do not count.
            if (key != Qt::Key_unknown && (key < Qt::Key_Shift || key > Qt::Key_ScrollLock) && key < Qt::Key_Back)
                setHardware(true);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            setHardware(false);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
