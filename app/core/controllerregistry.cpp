/*
 * Keeps one entry per controller type, holding its factory and a guarded pointer to the live
 * object. find() creates on demand, and remove() drops both together.
 */
#include "controllerregistry.h"

ControllerRegistry &ControllerRegistry::instance()
{
    static ControllerRegistry registry;
    return registry;
}

void ControllerRegistry::putFactory(const QMetaObject *type, Factory factory)
{
    m_entries[type].factory = std::move(factory);
}

bool ControllerRegistry::isRegistered(const QMetaObject *type) const
{
    const auto it = m_entries.constFind(type);
    return it != m_entries.constEnd() && (it->controller || it->factory);
}

Controller *ControllerRegistry::existing(const QMetaObject *type) const
{
    const auto it = m_entries.constFind(type);
    return it == m_entries.constEnd() ? nullptr : it->controller.data();
}

Controller *ControllerRegistry::find(const QMetaObject *type)
{
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        return nullptr;
    // The pointer clears itself when the controller is deleted elsewhere, so the next find() makes
    // a new one.
    if (!it->controller && it->factory) {
        Controller *c = it->factory();
        // Stored before onInit, so that a lookup of the same type from there finds this controller
        // instead of creating a second.
        it->controller = c;
        c->onInit();
    }
    return it->controller.data();
}

void ControllerRegistry::remove(const QMetaObject *type)
{
    const auto it = m_entries.find(type);
    if (it == m_entries.end())
        return;
    QPointer<Controller> c = it->controller;
    // Erased before onClose, so lookups made during closing no longer find it.
    m_entries.erase(it);
    if (c) {
        c->onClose();
        c->deleteLater();
    }
}

void ControllerRegistry::clear()
{
    // A copy of the keys, because remove() changes the hash.
    const auto types = m_entries.keys();
    for (const QMetaObject *t : types)
        remove(t);
}
