#pragma once

#include "../../core/appexport.h"
#include "../tabseams.h"
#include "../textcontroller.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The security tab: changing the administrator PIN with three fields.
class APP_EXPORT SecurityLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the console")
    Q_PROPERTY(TextController *currentPasswordField READ currentPasswordField CONSTANT)
    Q_PROPERTY(TextController *newPasswordField READ newPasswordField CONSTANT)
    Q_PROPERTY(TextController *confirmPasswordField READ confirmPasswordField CONSTANT)

public:
    explicit SecurityLogic(TabSeams seams, QObject *parent = nullptr);

    // The console closes: the fields go with the next pass of the event loop.
    void release();

    TextController *currentPasswordField() const { return m_currentPasswordField; }
    TextController *newPasswordField() const { return m_newPasswordField; }
    TextController *confirmPasswordField() const { return m_confirmPasswordField; }

    // Checks the three PIN fields in order (current PIN, six digits, not the PIN in force,
    // confirmation) and writes a new PIN record; the fields are emptied on success only.
    // Completes later.
    Q_INVOKABLE void changePassword();
    QCoro::Task<> changePasswordTask();

private:
    TabSeams m_seams;
    QPointer<TextController> m_currentPasswordField;
    QPointer<TextController> m_newPasswordField;
    QPointer<TextController> m_confirmPasswordField;
};
