#pragma once

#include "appexport.h"

#include <QCoro/QCoroTask>

// Starts a coroutine without waiting for it. Whatever escapes it reaches the
// asynchronous error hook instead of ending the program.
APP_EXPORT void launchDetached(QCoro::Task<> task);
