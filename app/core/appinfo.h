#pragma once

#include "appexport.h"

#include <QString>

// The application's version as the build's package information reports it.
class APP_EXPORT AppInfo
{
public:
    static QString version;
    // Takes the package's version (the executable's version block on Windows) or, when
    // that is empty, the build's. Never fails: when nothing can be read, version keeps
    // its previous text.
    static void init(const QString &packageVersion = QString());
};
