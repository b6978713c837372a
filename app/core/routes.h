#pragma once

#include "appexport.h"
#include "router.h"

class APP_EXPORT Routes
{
public:
    // "/" home, "/setting" console, "/quiz" quiz; built on first use.
    static const QList<RouteDef> &routePage();
    static QString initialRoute() { return QStringLiteral("/"); }
    // The console's eight built-in backgrounds.
    static QStringList builtInBackgrounds();
};
