#pragma once

#include "../core/appexport.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The editable content of one text field that a controller owns: the view shows `text`
// and writes every edit back. Released (deleted) when its owner closes.
class APP_EXPORT TextController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a controller")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
public:
    explicit TextController(const QString &text = QString(), QObject *parent = nullptr)
        : QObject(parent)
        , m_text(text)
    {}

    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        emit textChanged();
    }

signals:
    void textChanged();

private:
    QString m_text;
};
