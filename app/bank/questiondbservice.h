#pragma once

#include "../core/appexport.h"

#include <QCoro/QCoroTask>
#include <QString>

// The question database. Filled in with the bank storage; start-up only needs init.
class APP_EXPORT QuestionDbService
{
public:
    // Opens the database once for the process. Completes with an empty text on success,
    // the failure text otherwise.
    static QCoro::Task<QString> init();
};
