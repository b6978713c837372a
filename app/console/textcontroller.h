#pragma once

#include "../core/appexport.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The editable content of one text field that a controller owns: the view shows `text`
// and the caret, and writes every edit and caret move back. Released (deleted) when its
// owner closes.
class APP_EXPORT TextController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a controller")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY cursorPositionChanged)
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
        if (m_cursorPosition > m_text.size())
            setCursorPosition(int(m_text.size()));
    }

    // The caret (collapsed), 0 to the text's length.
    int cursorPosition() const { return m_cursorPosition; }
    void setCursorPosition(int position)
    {
        position = qBound(0, position, int(m_text.size()));
        if (position == m_cursorPosition)
            return;
        m_cursorPosition = position;
        emit cursorPositionChanged();
    }

    // Replaces the content and collapses the caret after its last character.
    void replace(const QString &text)
    {
        setText(text);
        setCursorPosition(int(text.size()));
    }

signals:
    void textChanged();
    void cursorPositionChanged();

private:
    QString m_text;
    int m_cursorPosition = 0;
};
