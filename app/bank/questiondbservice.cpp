#include "questiondbservice.h"

QCoro::Task<QString> QuestionDbService::init()
{
    co_return QStringLiteral("question storage is not built yet");
}
