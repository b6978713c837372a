#pragma once

#include "appexport.h"
#include "controller.h"

#include <QHash>
#include <QPointer>
#include <functional>

// One controller per route, looked up by type. A binding registers a factory; the
// controller is created on first find() and disposed by remove().
class APP_EXPORT ControllerRegistry
{
public:
    using Factory = std::function<Controller *()>;

    static ControllerRegistry &instance();

    void putFactory(const QMetaObject *type, Factory factory);
    bool isRegistered(const QMetaObject *type) const;
    // Returns the live controller, creating it (and running onInit) when only a factory
    // is registered; nullptr when neither exists.
    Controller *find(const QMetaObject *type);
    Controller *existing(const QMetaObject *type) const;
    // Runs onClose, forgets the factory and deletes the controller later.
    void remove(const QMetaObject *type);

    template<class T> void lazyPut(std::function<T *()> factory)
    {
        putFactory(&T::staticMetaObject, [f = std::move(factory)]() -> Controller * { return f(); });
    }
    template<class T> bool isRegistered() const { return isRegistered(&T::staticMetaObject); }
    template<class T> T *find() { return static_cast<T *>(find(&T::staticMetaObject)); }
    template<class T> void remove() { remove(&T::staticMetaObject); }

    // A live controller that implements the interface I (none when no such controller
    // exists right now; nothing is created).
    template<class I> I *findLive() const
    {
        for (const Entry &e : m_entries) {
            if (I *found = dynamic_cast<I *>(e.controller.data()))
                return found;
        }
        return nullptr;
    }

    void clear();

private:
    struct Entry
    {
        Factory factory;
        QPointer<Controller> controller;
    };
    QHash<const QMetaObject *, Entry> m_entries;
};
