#pragma once

#include "appexport.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The text size the visitor screens (home, quiz, result) are drawn in, as stored: 0 标准,
// 1 大, 2 特大 (settingkeys.h). The design tokens turn it into the factor the screens'
// type, option tiles and buttons are scaled by (Ds.visitorScale); the console keeps its
// own size.
class APP_EXPORT VisitorTextSize : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int level READ level NOTIFY changed)
public:
    static VisitorTextSize *instance();
    static VisitorTextSize *create(QQmlEngine *, QJSEngine *);

    int level() const { return m_level; }

    // Takes the stored size again (standard while no settings store is open); the screens
    // showing redraw at once.
    void reload();

signals:
    void changed();

private:
    explicit VisitorTextSize(QObject *parent = nullptr);
    int m_level = 0;
};
