#pragma once

#include "../core/appexport.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <array>

class QJSEngine;
class QQmlEngine;

// The text size the visitor screens (home, quiz, result) are drawn in: the stored choice
// (标准, 大 or 特大) and the factor their type, option tiles and buttons are scaled by.
// QML reads the factor through Ds.visitorScale; the console keeps its own size.
class APP_EXPORT VisitorTextSize : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int level READ level NOTIFY changed)
    Q_PROPERTY(qreal factor READ factor NOTIFY changed)
public:
    // By level: 标准 is the screens as designed.
    static constexpr std::array<qreal, 3> factors{1.0, 1.25, 1.5};
    // The factor of a stored level (out of range: clamped as readers do).
    static qreal factorFor(qint64 level);

    static VisitorTextSize *instance();
    static VisitorTextSize *create(QQmlEngine *, QJSEngine *);

    int level() const { return m_level; }
    qreal factor() const { return factorFor(m_level); }

    // Takes the stored size again (standard while no settings store is open); the screens
    // showing redraw at once.
    void reload();

signals:
    void changed();

private:
    explicit VisitorTextSize(QObject *parent = nullptr);
    int m_level = 0;
};
