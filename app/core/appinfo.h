#pragma once

#include "appexport.h"

#include <QString>

// The application's version as the build's package information reports it.
class APP_EXPORT AppInfo
{
public:
    static QString version;
    // Never fails: when nothing can be read, version keeps its previous text.
    static void init();
};
