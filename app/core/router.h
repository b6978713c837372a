#pragma once

#include "appexport.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class Controller;
class QJSEngine;
class QQmlEngine;

struct RouteDef
{
    QString name;
    QUrl page;                   // the QML page shown for the route
    void (*dependencies)();      // the route's binding: registers its controller factory
    const QMetaObject *controllerType;
};

// The stack of named routes. Opening a route runs its binding and creates its controller;
// closing it disposes of the controller. The window's StackView follows the signals.
class APP_EXPORT Router : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)
    Q_PROPERTY(int depth READ depth NOTIFY currentChanged)
public:
    static Router *instance();
    static Router *create(QQmlEngine *, QJSEngine *);

    void setRoutes(QList<RouteDef> routes);

    QString current() const { return m_stack.isEmpty() ? QString() : m_stack.last(); }
    int depth() const { return int(m_stack.size()); }
    QStringList stack() const { return m_stack; }

    // Opens a route by name. Opening the route that is already current is ignored;
    // an unknown name is refused. Returns whether a route was opened.
    Q_INVOKABLE bool push(const QString &name);
    // Closes the current route and returns to the one below. The bottom route stays.
    Q_INVOKABLE void back();
    // The controller of an open route (nullptr when the route is not open).
    Q_INVOKABLE QObject *controllerFor(const QString &name) const;

    // Closes every route, bottom one included (tests).
    void reset();

signals:
    void pushed(const QString &name, const QUrl &page, QObject *controller);
    void popped(const QString &name);
    void currentChanged();

private:
    explicit Router(QObject *parent = nullptr);
    const RouteDef *route(const QString &name) const;

    QList<RouteDef> m_routes;
    QStringList m_stack;
};
