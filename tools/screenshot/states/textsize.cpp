// A question whose options and explanation run over several lines, for the visitor
// screens at the larger text sizes (--set TEXT_SIZE=1 or 2).
//   --state long-bank            the bank (before the UI; with --route /quiz)
//   --state quiz-long            the question, two options chosen
//   --state quiz-long-answered   answered wrongly, explanation open
#include "../screenshotstate.h"
#include "samples.h"

#include "bank/questiondbservice.h"
#include "quiz/quizlogic.h"

#include <QCoro/QCoroTask>
#include <cstdio>

namespace {

// Replaces the whole bank with two questions, so a run opened afterwards has nothing else to draw
// on. Both database tasks are waited for here, which means the bank is filled before this returns.
void seedLongBank(ScreenshotContext &)
{
    // Answer letters follow the order of the option list and are joined by a semicolon: A;C means
    // the first and third texts.
    const Question q = sampleQuestion(
        QStringLiteral("L1"), QuestionType::multiple,
        QStringLiteral("在高层住宅楼内发生火灾、楼道里已经有浓烟时，下列哪些做法是正确的？"),
        {QStringLiteral("用湿毛巾捂住口鼻，弯腰低姿沿着疏散指示标志的方向迅速撤离到安全地带"),
         QStringLiteral("乘坐电梯尽快下楼，因为电梯比楼梯更快，可以节省宝贵的逃生时间"),
         QStringLiteral("身上着火时不要奔跑，应就地打滚压灭火苗，或者用厚重的衣物覆盖灭火"),
         QStringLiteral("先返回屋内寻找贵重物品和证件，再沿楼梯离开")},
        QStringLiteral("A;C"),
        QStringLiteral("浓烟中应低姿前进、捂住口鼻；火灾时电梯可能断电停运，井道还会成为烟囱，切勿乘坐。"
                       "身上着火时奔跑会让火烧得更旺。逃生时不要贪恋财物，更不要返回火场。"));
    // Two options leave C and D unset; B is the second text, so the statement counts as false.
    const Question tf = sampleQuestion(QStringLiteral("L2"), QuestionType::trueFalse,
                                       QStringLiteral("家用燃气泄漏时，应立即打开排气扇通风。"),
                                       {QStringLiteral("正确"), QStringLiteral("错误")}, QStringLiteral("B"));
    try {
        // Deleting has to finish before saving starts, or it could remove the new questions too.
        // If the save throws, the bank stays empty and only stderr tells.
        QCoro::waitFor(QuestionDbService().deleteAllQuestions());
        QCoro::waitFor(QuestionDbService().saveQuestions({q, tf}));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "screenshot: cannot seed the bank: %s\n", e.what());
    }
}

QuizLogic *longRun()
{
    return openQuizRun("open --route /quiz with --state long-bank");
}

const ScreenshotState bank(QStringLiteral("long-bank"), QStringLiteral("a question with long options in the bank"),
                           seedLongBank, nullptr);

// Runs in the later slot, unlike the seeding above, because it needs a quiz already on screen.
// With no run the hint has been printed and the screen is left as it is.
const ScreenshotState chosen(QStringLiteral("quiz-long"), QStringLiteral("quiz: long options, two chosen"), nullptr,
                             [](ScreenshotContext &) {
                                 if (QuizLogic *logic = longRun()) {
                                     // The type is passed by hand and matches L1, not the
                                     // true/false L2.
                                     logic->toggleOption(QStringLiteral("A"), QuestionType::multiple);
                                     logic->toggleOption(QStringLiteral("B"), QuestionType::multiple);
                                 }
                             });

const ScreenshotState answered(QStringLiteral("quiz-long-answered"),
                               QStringLiteral("quiz: long options answered wrongly, explanation open"), nullptr,
                               [](ScreenshotContext &) {
                                   if (QuizLogic *logic = longRun()) {
                                       // A and B against the key A;C is wrong twice over: B is
                                       // chosen wrongly and C is missing.
                                       logic->toggleOption(QStringLiteral("A"), QuestionType::multiple);
                                       logic->toggleOption(QStringLiteral("B"), QuestionType::multiple);
                                       // Comes after both toggles, so that the check sees the full
                                       // choice.
                                       logic->checkAnswer();
                                   }
                               });

} // namespace
