// Quiz screen states: each seeds a small bank of sample questions and drives the run's
// controller to the screen worth looking at.
#include "../screenshotstate.h"
#include "samples.h"

#include "bank/questiondbservice.h"
#include "quiz/quizlogic.h"

#include <QCoro/QCoroTask>
#include <cstdio>

namespace {

// Fixes the first argument to "S" for this bank. The explanation may be left out, as the fourth
// question does, which gives a case without one.
Question sample(const QString &type, const QString &content, const QStringList &options, const QString &answer,
                const QString &explanation = QString())
{
    return sampleQuestion(QStringLiteral("S"), type, content, options, answer, explanation);
}

// The run asks them in this order: single, multiple, true/false, single, single.
QList<Question> sampleBank()
{
    // The states below address questions by position: they rely on the second being multiple
    // choice with A;C, the third being true/false, and the last having B as its answer. Reordering
    // or inserting questions changes what they show.
    return {
        sample(QuestionType::single, QStringLiteral("扑灭电器设备初起火灾时，应首先选用哪种灭火器？"),
               {QStringLiteral("清水灭火器"), QStringLiteral("二氧化碳灭火器"), QStringLiteral("泡沫灭火器"),
                QStringLiteral("直接用湿毛巾覆盖")},
               QStringLiteral("B"),
               QStringLiteral("二氧化碳灭火后不留痕迹、不导电，适合扑灭带电设备的初起火灾；清水和泡沫都可能导电。")),
        sample(QuestionType::multiple, QStringLiteral("下列哪些属于可再生能源？"),
               {QStringLiteral("太阳能"), QStringLiteral("煤炭"), QStringLiteral("风能"), QStringLiteral("天然气")},
               QStringLiteral("A;C"), QStringLiteral("太阳能和风能可以持续再生；煤炭和天然气是化石能源，储量有限。")),
        sample(QuestionType::trueFalse, QStringLiteral("光在真空中的传播速度约为每秒 30 万公里。"),
               {QStringLiteral("正确"), QStringLiteral("错误")}, QStringLiteral("正确"),
               QStringLiteral("真空中的光速约为 299,792 公里每秒，通常近似为每秒 30 万公里。")),
        sample(QuestionType::single, QStringLiteral("我国的法定计量单位中，长度的基本单位是？"),
               {QStringLiteral("米"), QStringLiteral("厘米"), QStringLiteral("千米")}, QStringLiteral("A")),
        sample(QuestionType::single, QStringLiteral("发现有人触电时，首先应该怎么做？"),
               {QStringLiteral("立即用手把人拉开"), QStringLiteral("迅速切断电源或用绝缘物挑开电线"),
                QStringLiteral("马上泼水降温"), QStringLiteral("大声呼喊等待他人处理")},
               QStringLiteral("B"), QStringLiteral("先断电或用干燥的绝缘物使触电者脱离电源，再施救并拨打急救电话。")),
    };
}

// Replaces the whole bank, so that exactly the five samples remain. An exception from either step
// is reported on stderr and not passed on.
void seedBank(ScreenshotContext &)
{
    const QuestionDbService db;
    try {
        QCoro::waitFor(db.deleteAllQuestions());
        QCoro::waitFor(db.saveQuestions(sampleBank()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "screenshot: cannot seed the bank: %s\n", e.what());
    }
}

// Answers the current question without moving on. The type is read once, before the first toggle,
// and used for all letters. Multiple choice needs the extra check call because several letters may
// be chosen before the answer counts: {A, C} toggles twice, then checks once.
void answer(QuizLogic *logic, const QStringList &letters)
{
    const QString type = logic->questionType();
    for (const QString &letter : letters)
        logic->toggleOption(letter, type);
    if (type == QuestionType::multiple)
        logic->checkAnswer();
}

// Turns steps on a run into a state step that opens the run first. When no run can be opened, the
// steps are skipped. They are moved into the returned lambda, since the parameter is gone by the
// time the step runs.
ScreenshotState::Step drive(std::function<void(QuizLogic *)> steps)
{
    return [steps = std::move(steps)](ScreenshotContext &) {
        if (QuizLogic *logic = openQuizRun("open --route /quiz"))
            steps(logic);
    };
}

const ScreenshotState bank(QStringLiteral("quiz-bank"), QStringLiteral("five sample questions in the bank"),
                           seedBank, nullptr);

// The options are toggled directly, not through answer(), which would check them at once. That
// leaves the question with two options chosen and still open.
const ScreenshotState multi(QStringLiteral("quiz-multi"),
                            QStringLiteral("quiz: the multiple-choice question with two options chosen"), seedBank,
                            drive([](QuizLogic *logic) {
                                answer(logic, {QStringLiteral("B")});
                                logic->nextQuestion();
                                logic->toggleOption(QStringLiteral("C"), QuestionType::multiple);
                                logic->toggleOption(QStringLiteral("A"), QuestionType::multiple);
                            }));

// The first two questions are answered correctly on the way. The third is a true statement, so B,
// the second option, is wrong. There is no nextQuestion after it, which keeps the explanation on
// screen.
const ScreenshotState wrong(QStringLiteral("quiz-wrong"),
                            QStringLiteral("quiz: a true/false question answered wrongly, explanation open"),
                            seedBank, drive([](QuizLogic *logic) {
                                answer(logic, {QStringLiteral("B")});
                                logic->nextQuestion();
                                answer(logic, {QStringLiteral("A"), QStringLiteral("C")});
                                logic->nextQuestion();
                                answer(logic, {QStringLiteral("B")});
                            }));

const ScreenshotState last(QStringLiteral("quiz-last"),
                           QStringLiteral("quiz: the last question answered correctly (\"查看成绩\")"), seedBank,
                           drive([](QuizLogic *logic) {
                               // Choosing A on the way is enough to move on, whether right or
                               // wrong, and the loop needs no fixed count of questions. The last
                               // one is answered with B, its right answer, and the run is left
                               // there, before the result.
                               while (!logic->isLastQuestion()) {
                                   answer(logic, {QStringLiteral("A")});
                                   logic->nextQuestion();
                               }
                               answer(logic, {QStringLiteral("B")});
                           }));

// Twelve ticks take the clock just below five minutes when QUIZ_DURATION=5 makes it start there. A
// longer duration would leave it above that mark.
const ScreenshotState lowTime(QStringLiteral("quiz-lowtime"),
                              QStringLiteral("quiz: under five minutes left (set QUIZ_DURATION=5)"), seedBank,
                              drive([](QuizLogic *logic) {
                                  for (int i = 0; i < 12; ++i)
                                      logic->tick();
                              }));

// Moves to the second question first, so the dialog lies over a run that is already under way.
const ScreenshotState quit(QStringLiteral("quiz-quit"), QStringLiteral("quiz: the quit dialog over the second question"),
                           seedBank, drive([](QuizLogic *logic) {
                               answer(logic, {QStringLiteral("B")});
                               logic->nextQuestion();
                               logic->quitQuiz();
                           }));

// Finishes the run with the given letters for the five sample questions.
ScreenshotState::Step finishWith(QList<QStringList> answers)
{
    // One list is needed for each question, because the nextQuestion after the fifth answer is
    // what ends the run and leads to the result. With fewer lists the run would stop at an open
    // question.
    return drive([answers = std::move(answers)](QuizLogic *logic) {
        for (const QStringList &letters : answers) {
            answer(logic, letters);
            logic->nextQuestion();
        }
    });
}

// Only the fourth answer is wrong: B where A is right. The other four match, which gives 4 of 5.
const ScreenshotState passed(QStringLiteral("quiz-passed"), QStringLiteral("result: 4 of 5 right, passed"), seedBank,
                             finishWith({{"B"}, {"A", "C"}, {"A"}, {"B"}, {"B"}}));

// The first and fourth answers are right. The second gives A without C and so is incomplete, the
// third calls a true statement false, and the fifth gives A where B is right: 2 of 5.
const ScreenshotState failed(QStringLiteral("quiz-failed"), QStringLiteral("result: 2 of 5 right, not passed"),
                             seedBank, finishWith({{"B"}, {"A"}, {"B"}, {"A"}, {"A"}}));

} // namespace
