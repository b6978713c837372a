#pragma once

#include "appexport.h"

#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// A short notice for the snackbar host in the window's root. Controllers publish notices
// here and never build UI themselves.
struct APP_EXPORT Snack
{
    QString title;
    QString message;
    QString icon = QStringLiteral("info_outline"); // Material Icons name
    QColor background = QColor::fromRgba(0xFF16191F);
    QColor foreground = Qt::white;
    bool top = true;
    int margin = 16;
    int radius = 10;
    int durationMs = 4000;

    QVariantMap toMap() const;
};

class APP_EXPORT Notices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Notices *instance();
    static Notices *create(QQmlEngine *, QJSEngine *);

    static void show(const Snack &snack);

signals:
    void snackRequested(const QVariantMap &snack);

private:
    // Private: with a public default constructor QML would make its own instance instead
    // of calling create().
    explicit Notices(QObject *parent = nullptr)
        : QObject(parent)
    {}
};
