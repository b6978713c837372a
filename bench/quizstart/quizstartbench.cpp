// Quiz start benchmark: how long a run takes from its controller's creation until the
// first question is there, and how much memory that costs, over a large bank.
//   quizstartbench [bank size] [runs]     (defaults 100000 and 20)

#include "../common/median.h"
#include "bank/questiondbservice.h"
#include "shell/injection.h"
#include "core/sputil.h"
#include "privatehome.h"
#include "quiz/quizlogic.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <QFile>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Resident memory now, in KiB.
long rssKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field is the number of resident pages, turned into KiB by the page size; 0 stands
    // for a file that could not be read.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The kinds take turns: the first question is multiple choice, the second true or false, the third
// single choice, and so on. Only the number in the text tells the contents apart.
QList<Question> makeBank(int size)
{
    QList<Question> bank;
    bank.reserve(size);
    for (int i = 0; i < size; ++i) {
        Question q;
        q.seqNumber = QString::number(i + 1);
        q.type = i % 3 == 0 ? QuestionType::multiple : i % 3 == 1 ? QuestionType::trueFalse : QuestionType::single;
        q.content = QStringLiteral("第 %1 题：以下关于安全生产与应急处置的说法中，哪一项是正确的？").arg(i + 1);
        q.optionA = QStringLiteral("发现火情先切断电源，再使用合适的灭火器扑救");
        q.optionB = QStringLiteral("电器着火时可以直接用水扑灭，效果最好");
        q.optionC = QStringLiteral("疏散时乘坐电梯最快，应优先选择");
        q.optionD = QStringLiteral("浓烟中应直立快跑，尽快离开现场");
        q.correctAnswer = QStringLiteral("A");
        q.explanation = QStringLiteral("电器火灾须先断电；疏散走楼梯；浓烟中应低姿前进，用湿毛巾捂住口鼻。");
        bank << q;
    }
    return bank;
}

// Milliseconds from creating the run until its questions are there.
double timeOneStart()
{
    // The clock starts before the controller is built, so construction counts too. The
    // controller's destruction comes after the time is read and does not.
    QElapsedTimer timer;
    timer.start();
    QuizLogic logic(24h);
    QEventLoop loop;
    // Connected before onInit, so that questions arriving at any later moment end the loop.
    QObject::connect(&logic, &QuizLogic::questionsChanged, &loop, &QEventLoop::quit);
    logic.onInit();
    // Questions may already be there when onInit returns. The signal has then passed, and a quit
    // sent before exec would be lost, leaving the loop to wait for one that may not come.
    if (logic.questionCount() == 0)
        loop.exec();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    PrivateHome home;
    QGuiApplication app(argc, argv);
    const int bankSize = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 20;

    QString error;
    if (!Injection::openSettings(&error)) {
        std::fprintf(stderr, "settings: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir folder;
    // The bank lives in the temporary folder, which is removed when main returns.
    const QString failure = QCoro::waitFor(QuestionDbService::init(folder.path()));
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "database: %s\n", qPrintable(failure));
        return 1;
    }
    QElapsedTimer seeding;
    seeding.start();
    QCoro::waitFor(QuestionDbService().saveQuestions(makeBank(bankSize)));
    std::printf("bank of %d questions written in %.0f ms\n", bankSize, seeding.nsecsElapsed() / 1e6);

    // Each run asks for 10 questions whatever the bank's size, so the times show what a large bank
    // costs a short run.
    SpUtil::saveNumQuestions(10);
    for (const bool random : {false, true}) {
        SpUtil::saveRandomOrNot(random);
        // The result is dropped: costs that arise only the first time in this order stay out of
        // the figures.
        timeOneStart(); // warm up
        QList<double> times;
        long rssGrowth = 0;
        for (int i = 0; i < runs; ++i) {
            const long before = rssKiB();
            times << timeOneStart();
            // Read after the run's controller has been destroyed, so this is the memory a start
            // leaves behind. The maximum begins at 0, so a start after which memory shrank counts
            // as none.
            rssGrowth = std::max(rssGrowth, rssKiB() - before);
        }
        std::printf("%-12s 10 of %d: median %.2f ms, max %.2f ms, resident growth per start at most %ld KiB\n",
                    random ? "random" : "bank order", bankSize, median(times),
                    *std::max_element(times.begin(), times.end()), rssGrowth);
    }

    // For comparison: reading the whole bank, which a run does not need.
    const long rssBefore = rssKiB();
    QElapsedTimer whole;
    whole.start();
    // The list is still alive when the memory is read below, so the growth includes the questions
    // themselves.
    const auto all = QCoro::waitFor(QuestionDbService().getAllQuestions());
    std::printf("whole bank   %lld questions read in %.0f ms, resident growth %ld KiB\n", qint64(all.size()),
                whole.nsecsElapsed() / 1e6, rssKiB() - rssBefore);
    return 0;
}
