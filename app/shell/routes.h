#pragma once

#include "../core/appexport.h"
#include "../core/router.h"

class APP_EXPORT Routes
{
public:
    // "/" home, "/setting" console, "/quiz" quiz; built on first use.
    static const QList<RouteDef> &routePage();
    static QString initialRoute() { return QStringLiteral("/"); }
};
