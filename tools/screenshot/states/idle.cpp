// The way home of a quiz left alone, and a run the countdown ended. Open "/quiz" with a
// bank (--state quiz-bank, or a result state such as quiz-passed) first:
//   --state idle-prompt      "还在吗？" over whatever the run shows, 7 seconds left
//   --state quiz-timeup      two questions answered, then the countdown runs out
#include "../screenshotstate.h"
#include "samples.h"

#include "quiz/quizlogic.h"

namespace {

QuizLogic *loadedRun()
{
    return openQuizRun("open --route /quiz with a bank");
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
