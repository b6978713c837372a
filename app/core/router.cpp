/*
 * Keeps the open pages as a stack of route names and ties their controllers to it. push looks the
 * name up in the table from setRoutes, runs the route's dependencies, gets the controller and
 * announces the page; back and reset pop names and remove the controllers.
 */
#include "router.h"

#include "controllerregistry.h"

#include <QQmlEngine>

Router::Router(QObject *parent)
    : QObject(parent)
{}

Router *Router::instance()
{
    static Router *router = new Router;
    return router;
}

Router *Router::create(QQmlEngine *, QJSEngine *)
{
    Router *r = instance();
    QQmlEngine::setObjectOwnership(r, QQmlEngine::CppOwnership);
    return r;
}

void Router::setRoutes(QList<RouteDef> routes)
{
    m_routes = std::move(routes);
}

const RouteDef *Router::route(const QString &name) const
{
    for (const RouteDef &r : m_routes) {
        if (r.name == name)
            return &r;
    }
    return nullptr;
}

bool Router::push(const QString &name)
{
    if (current() == name)
        return false;
    const RouteDef *r = route(name);
    if (!r) {
        qWarning("Unknown route %s", qPrintable(name));
        return false;
    }
    // A name is on the stack at most once, so a page further down is not opened again.
    if (m_stack.contains(name))
        return false;
    r->dependencies();
    Controller *controller = ControllerRegistry::instance().find(r->controllerType);
    m_stack.append(name);
    emit pushed(name, r->page, controller);
    emit currentChanged();
    return true;
}

void Router::back()
{
    if (m_stack.size() <= 1)
        return;
    const QString name = m_stack.takeLast();
    // Announced before the controller is removed, so directly connected receivers can still use
    // it.
    emit popped(name);
    emit currentChanged();
    if (const RouteDef *r = route(name))
        ControllerRegistry::instance().remove(r->controllerType);
}

QObject *Router::controllerFor(const QString &name) const
{
    if (!m_stack.contains(name))
        return nullptr;
    const RouteDef *r = route(name);
    return r ? ControllerRegistry::instance().existing(r->controllerType) : nullptr;
}

void Router::reset()
{
    // Unlike back, this also removes the bottom page, and currentChanged comes once, after the
    // last.
    while (!m_stack.isEmpty()) {
        const QString name = m_stack.takeLast();
        emit popped(name);
        if (const RouteDef *r = route(name))
            ControllerRegistry::instance().remove(r->controllerType);
    }
    emit currentChanged();
}
