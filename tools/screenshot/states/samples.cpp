/*
 * Builds questions in memory and holds a state back until the screen has caught up, by running the
 * event loop in the calling thread. The quiz lookup fetches its controller once, then uses that
 * same wait on the question count, so callers get either a run with questions or null.
 */
#include "samples.h"

#include "core/router.h"
#include "quiz/quizlogic.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <cstdio>

Question sampleQuestion(const QString &seqNumber, const QString &type, const QString &content,
                        const QStringList &options, const QString &answer, const QString &explanation)
{
    Question q;
    q.seqNumber = seqNumber;
    q.type = type;
    q.content = content;
    q.optionA = options.value(0);
    q.optionB = options.value(1);
    if (options.size() > 2)
        q.optionC = options.value(2);
    if (options.size() > 3)
        q.optionD = options.value(3);
    q.correctAnswer = answer;
    if (!explanation.isEmpty())
        q.explanation = explanation;
    return q;
}

void settle(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(3000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QuizLogic *openQuizRun(const char *hint)
{
    auto *logic = qobject_cast<QuizLogic *>(Router::instance()->controllerFor(QStringLiteral("/quiz")));
    // A missing controller ends the wait at once, while a run that stays empty takes the full 3 s
    // before null is returned.
    settle([logic] { return !logic || logic->questionCount() > 0; });
    if (!logic || logic->questionCount() == 0) {
        std::fprintf(stderr, "screenshot: no quiz run with questions (%s)\n", hint);
        return nullptr;
    }
    return logic;
}
