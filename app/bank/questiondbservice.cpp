#include "questiondbservice.h"

// Storage is not built yet: every operation fails as it would without a database.

QCoro::Task<QString> QuestionDbService::init(const QString &)
{
    co_return QStringLiteral("question storage is not built yet");
}

QCoro::Task<QList<Question>> QuestionDbService::getAllQuestions() const
{
    throw DbError("no question database");
    co_return {};
}

QCoro::Task<QList<Question>> QuestionDbService::saveQuestions(QList<Question>) const
{
    throw DbError("no question database");
    co_return {};
}

QCoro::Task<> QuestionDbService::deleteQuestion(qint64) const
{
    throw DbError("no question database");
    co_return;
}

QCoro::Task<> QuestionDbService::deleteAllQuestions() const
{
    throw DbError("no question database");
    co_return;
}

QCoro::Task<qint64> QuestionDbService::countQuestions() const
{
    throw DbError("no question database");
    co_return 0;
}

QCoro::Task<QList<Question>> QuestionDbService::selectQuestions(qint64, bool) const
{
    throw DbError("no question database");
    co_return {};
}
