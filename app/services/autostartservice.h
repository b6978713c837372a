#pragma once

#include "../core/appexport.h"

#include <QCoro/QCoroTask>

// Start with the system. The platform implementations come later; until then nothing is
// changed and every call reports that the system's state was not brought in line.
class APP_EXPORT AutoStartService
{
public:
    static QCoro::Task<bool> ensureApplied(bool desired);
};
