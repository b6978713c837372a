#pragma once

// What the screens need to know about the on-screen keyboard: whether the program shows
// one (the system brings none: Linux), whether a hardware keyboard is in use (its last key
// came after the last touch or click: then the on-screen one stays away), and how much of
// the window's bottom it covers, so dialogs and pages keep their fields above it.

#include "../core/appexport.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class APP_EXPORT OnScreenKeyboard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled CONSTANT)
    Q_PROPERTY(bool hardwareKeyboardInUse READ hardwareKeyboardInUse NOTIFY hardwareKeyboardInUseChanged)
    Q_PROPERTY(qreal inset READ inset WRITE setInset NOTIFY insetChanged)

public:
    explicit OnScreenKeyboard(QObject *parent = nullptr);
    ~OnScreenKeyboard() override;

    // The input method is the program's keyboard: the engine chose it before the
    // application object was made (QT_IM_MODULE=qtvirtualkeyboard), as tests may.
    static bool enabled();

    bool hardwareKeyboardInUse() const { return m_hardware; }
    qreal inset() const { return m_inset; }
    void setInset(qreal inset);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void hardwareKeyboardInUseChanged();
    void insetChanged();

private:
    void setHardware(bool inUse);
    bool m_hardware = false;
    qreal m_inset = 0;
};
