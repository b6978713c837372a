// The way home of a quiz left alone, and a run the countdown ended. Open "/quiz" with a
// bank (--state quiz-bank, or a result state such as quiz-passed) first:
//   --state idle-prompt      "还在吗？" over whatever the run shows, 7 seconds left
//   --state quiz-timeup      two questions answered, then the countdown runs out
#include "../screenshotstate.h"

#include "core/router.h"
#include "quiz/quizlogic.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <cstdio>

namespace {

QuizLogic *loadedRun()
{
    auto *logic = qobject_cast<QuizLogic *>(Router::instance()->controllerFor(QStringLiteral("/quiz")));
    QDeadlineTimer deadline(3000);
    while (logic && logic->questionCount() == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!logic || logic->questionCount() == 0) {
        std::fprintf(stderr, "screenshot: no quiz run with questions (open --route /quiz with a bank)\n");
        return nullptr;
    }
    return logic;
}

const ScreenshotState prompt(QStringLiteral("idle-prompt"),
                             QStringLiteral("quiz or result: the idle prompt, 7 seconds before home"), nullptr,
                             [](ScreenshotContext &) {
                                 if (QuizLogic *logic = loadedRun()) {
                                     logic->idleReturn().onWaitOver();
                                     for (int i = 0; i < 3; ++i)
                                         logic->idleReturn().promptTick();
                                 }
                             });

const ScreenshotState timeUp(QStringLiteral("quiz-timeup"),
                             QStringLiteral("result: the countdown ended the run after two answers"), nullptr,
                             [](ScreenshotContext &) {
                                 QuizLogic *logic = loadedRun();
                                 if (!logic)
                                     return;
                                 for (const char *letter : {"B", "A"}) {
                                     logic->toggleOption(QLatin1String(letter), logic->questionType());
                                     logic->checkAnswer();
                                     logic->nextQuestion();
                                 }
                                 while (!logic->isFinished())
                                     logic->tick();
                             });

} // namespace
