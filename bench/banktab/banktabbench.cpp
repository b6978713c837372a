// Bank tab benchmark: the console's question bank tab with an empty bank and with a
// large one (default 100,000 questions of Chinese prose), each measured in a child
// process of its own on the real console route in a 1920x1080 window:
//   enter    from opening the console route to the first frame showing cards (or, for
//            the empty bank, the empty state)
//   switch   from choosing the bank tab (coming from another tab) to that frame
//   memory   resident memory with the tab shown, and after scrolling the whole list
//            from top to bottom (the large bank's growth over the empty bank's tab)
//   delete   from confirming a deletion to the first frame without the card
//   add      from saving a new question to the first frame showing it on top
// Usage: banktabbench [QUESTIONS=100000] [RUNS=5]

#include "../common/childrun.h"
#include "../common/median.h"
#include "../common/prose.h"
#include "bank/questiondbservice.h"
#include "console/bank/questioneditor.h"
#include "console/bank/questionlistmodel.h"
#include "console/bank/banklogic.h"
#include "console/shell/settinglogic.h"
#include "core/notices.h"
#include "core/router.h"
#include "privatehome.h"
#include "shell/appui.h"
#include "shell/injection.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <functional>
#include <map>
#include <ctime>
#include <unistd.h>

namespace {

// CPU time of the whole process (all its threads): unlike the wall clock it does not
// count what other programs on a busy machine take from this one; it leaves out waits
// such as the disk's flush of a write.
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + now.tv_nsec / 1e6;
}

long rssKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// ---- The parent: make the banks, run the children, report -------------------------------

int fillBank(const QString &folder, qsizetype count)
{
    const QString failure = QCoro::waitFor(QuestionDbService::init(folder));
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    ProseGenerator prose(11);
    auto text = [&prose](int from, int to) { return QString::fromStdString(prose.text(from, to)); };
    const QString types[] = {QuestionType::single, QuestionType::multiple, QuestionType::trueFalse};
    const qsizetype batch = 10000;
    for (qsizetype done = 0; done < count; done += batch) {
        QList<Question> questions;
        for (qsizetype i = done; i < std::min(count, done + batch); ++i) {
            Question q;
            q.seqNumber = QString::number(i + 1);
            q.type = types[i % 3];
            q.content = text(34, 68) + QStringLiteral("？");
            q.optionA = text(4, 16);
            q.optionB = text(4, 16);
            q.optionC = text(4, 16);
            q.optionD = text(4, 16);
            q.correctAnswer = i % 3 == 1 ? QStringLiteral("A;C") : QStringLiteral("A");
            q.explanation = text(36, 84);
            questions.append(std::move(q));
        }
        QCoro::waitFor(QuestionDbService().saveQuestions(std::move(questions)));
    }
    QuestionDbService::closeForTesting();
    return 0;
}

std::map<std::string, double> parse(const std::string &output)
{
    std::map<std::string, double> values;
    for (const QByteArray &line : QByteArray::fromStdString(output).split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            values[parts[0].toStdString()] = parts[1].toDouble();
    }
    return values;
}

int parent(const char *self, qsizetype count, int runs)
{
    QTemporaryDir emptyDir, fullDir;
    std::printf("filling a bank of %lld questions...\n", static_cast<long long>(count));
    std::fflush(stdout);
    if (fillBank(fullDir.path(), count) != 0)
        return 1;
    std::printf("measuring...\n");
    std::fflush(stdout);
    const std::string runsText = std::to_string(runs);
    const ChildRun empty = runChild({self, "--child", emptyDir.path().toStdString(), runsText});
    const ChildRun full = runChild({self, "--child", fullDir.path().toStdString(), runsText});
    if (empty.exitCode != 0 || full.exitCode != 0) {
        std::fprintf(stderr, "a child failed:\n%s\n%s\n", empty.output.c_str(), full.output.c_str());
        return 1;
    }
    auto e = parse(empty.output);
    auto f = parse(full.output);
    std::printf("bank tab, median of %d, ms: wall clock (process CPU)   empty bank     %lld questions\n", runs,
                static_cast<long long>(count));
    auto row = [&](const char *what, const char *key) {
        const std::string ms = std::string(key) + "_ms", cpu = std::string(key) + "_cpu";
        if (e.count(ms))
            std::printf("  %-34s %7.1f (%6.1f)   %7.1f (%6.1f)\n", what, e[ms], e[cpu], f[ms], f[cpu]);
        else
            std::printf("  %-34s %16s   %7.1f (%6.1f)\n", what, "-", f[ms], f[cpu]);
    };
    row("enter the console, first cards", "enter");
    row("choose the tab, first cards", "switch");
    row("delete one, card gone", "delete");
    row("add one, card shown", "add");
    std::printf("  of a deletion: the write            %8s   %8.1f\n", "-", f["delete_write_ms"]);
    std::printf("  of a reload: reading the bank view  %8s   %8.1f\n", "-", f["bank_view_ms"]);
    std::printf("resident memory (MiB)\n");
    std::printf("  tab shown                           %8.1f   %8.1f\n", e["rss_tab_kib"] / 1024,
                f["rss_tab_kib"] / 1024);
    std::printf("  after scrolling to the end          %8s   %8.1f  (%lld rows passed, %g delegates at most)\n",
                "-", f["rss_scrolled_kib"] / 1024, static_cast<long long>(count), f["max_delegates"]);
    std::printf("  growth over the empty bank's tab                %8.1f\n",
                (f["rss_scrolled_kib"] - e["rss_tab_kib"]) / 1024);
    return 0;
}

// ---- The child: one bank, measured on the console route --------------------------------

class Probe
{
public:
    explicit Probe(QQuickWindow *window)
        : m_window(window)
    {}

    // Milliseconds from `action` to the end of the first frame after which `done` holds;
    // the process's CPU time over the same span goes to lastCpuMs.
    double lastCpuMs = 0;
    double timeToFrame(const std::function<void()> &action, const std::function<bool()> &done)
    {
        bool reached = false;
        double cpuAtEnd = 0;
        QElapsedTimer timer;
        QMetaObject::Connection c = QObject::connect(m_window, &QQuickWindow::frameSwapped, m_window, [&] {
            if (!reached && done()) {
                reached = true;
                cpuAtEnd = processCpuMs();
            }
        });
        const double cpuAtStart = processCpuMs();
        timer.start();
        action();
        m_window->update();
        while (!reached && timer.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            m_window->update();
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        QObject::disconnect(c);
        lastCpuMs = reached ? cpuAtEnd - cpuAtStart : -1;
        return reached ? ms : -1;
    }

    // Lets frames and pending work run for a while.
    void settle(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            m_window->update();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

private:
    QQuickWindow *m_window;
};

// The bank tab's list as it is on screen now (the fading tab may hold another one).
QQuickItem *shownList(QQuickWindow *window)
{
    QQuickItem *found = nullptr;
    for (QQuickItem *item : window->contentItem()->findChildren<QQuickItem *>(QStringLiteral("questionList"))) {
        if (item->isVisible() && item->opacity() > 0)
            found = item;
    }
    return found;
}

QQuickItem *delegateAt(QQuickItem *list, int index)
{
    QQuickItem *item = nullptr;
    if (list)
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
    return item;
}

bool firstCardShown(QQuickWindow *window, qint64 expectedId = 0)
{
    QQuickItem *card = delegateAt(shownList(window), 0);
    if (!card || !card->property("loaded").toBool())
        return false;
    return expectedId == 0 || card->property("questionId").toLongLong() == expectedId;
}

bool emptyStateShown(QQuickWindow *window)
{
    for (QQuickItem *item : window->contentItem()->findChildren<QQuickItem *>(QStringLiteral("emptyState"))) {
        if (item->isVisible())
            return true;
    }
    return false;
}

int child(const QString &folder, int runs)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    const QString failure = QCoro::waitFor(QuestionDbService::init(folder));
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    const qint64 total = QCoro::waitFor(QuestionDbService().countQuestions());
    QString error;
    if (!Injection::openSettings(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Injection::registerThemeService();

    QQuickWindow window;
    window.resize(1920, 1080);
    if (!AppUi::start(&window))
        return 1;
    window.show();
    Probe probe(&window);
    probe.settle(500);

    auto shown = [&window, total] { return total == 0 ? emptyStateShown(&window) : firstCardShown(&window); };
    auto console = [] {
        return qobject_cast<SettingLogic *>(Router::instance()->controllerFor(QStringLiteral("/setting")));
    };

    QList<double> enter, choose, enterCpu, chooseCpu;
    for (int run = 0; run < runs; ++run) {
        enter << probe.timeToFrame([] { Router::instance()->push(QStringLiteral("/setting")); }, shown);
        enterCpu << probe.lastCpuMs;
        probe.settle(400);
        console()->setCurrentTab(1);
        probe.settle(400);
        choose << probe.timeToFrame([&] { console()->setCurrentTab(0); }, shown);
        chooseCpu << probe.lastCpuMs;
        probe.settle(400);
        if (run + 1 < runs) {
            Router::instance()->back();
            probe.settle(300);
        }
    }
    std::printf("enter_ms %.2f\nswitch_ms %.2f\nenter_cpu %.2f\nswitch_cpu %.2f\n", median(enter), median(choose),
                median(enterCpu), median(chooseCpu));
    std::fprintf(stderr, "[%lld] opened\n", static_cast<long long>(total));
    probe.settle(1000);
    std::printf("rss_tab_kib %ld\n", rssKiB());
    std::fflush(stdout);

    SettingLogic *logic = console();
    if (total > 0) {
        // Scroll from top to bottom, a few cards at a time, letting each stop draw.
        QQuickItem *list = shownList(&window);
        int maxDelegates = 0;
        const int rows = logic->bank()->questionList()->rowCount();
        // Every row passes through the view (a few are on screen at a time): the list lays
        // out its delegates at each stop and the texts they ask for are read; every 200th
        // stop is also drawn (drawing each one would only measure the software renderer).
        for (int row = 0; row < rows; row += 3) {
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 0));
            list->ensurePolished();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            if (row % 600 == 0) {
                window.update();
                QCoreApplication::processEvents();
            }
            if (row % 3000 == 0) {
                int n = 0;
                for (QQuickItem *c : list->childItems().value(0)->childItems())
                    n += c->isVisible();
                maxDelegates = std::max(maxDelegates, n);
            }
        }
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        probe.settle(1500);
        std::printf("rss_scrolled_kib %ld\nmax_delegates %d\n", rssKiB(), maxDelegates);
        std::fprintf(stderr, "[%lld] scrolled\n", static_cast<long long>(total));
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        probe.settle(500);

        // Delete the top card: from "确定" to the frame without it.
        QList<double> deletes, deletesCpu;
        for (int run = 0; run < runs; ++run) {
            const qint64 id = logic->bank()->questionList()->idAt(0);
            const qint64 next = logic->bank()->questionList()->idAt(1);
            Question q;
            q.id = id;
            QSignalSpy asked(Notices::instance(), &Notices::confirmRequested);
            logic->bank()->deleteSingleQuestion(q);
            const int request = asked.first().at(0).toInt();
            probe.settle(300); // the confirmation is on screen, as the operator sees it
            deletes << probe.timeToFrame([request] { Notices::instance()->answer(request, true); },
                                         [&] { return firstCardShown(&window, next); });
            deletesCpu << probe.lastCpuMs;
            probe.settle(300);
        }
        std::printf("delete_ms %.2f\ndelete_cpu %.2f\n", median(deletes), median(deletesCpu));

        // What a deletion is made of: the write, and the reload's read of the bank view.
        QList<double> writes, views;
        for (int run = 0; run < runs; ++run) {
            const qint64 id = logic->bank()->questionList()->idAt(run + 5);
            QElapsedTimer timer;
            timer.start();
            QCoro::waitFor(QuestionDbService().deleteQuestion(id));
            writes << timer.nsecsElapsed() / 1e6;
            timer.restart();
            QCoro::waitFor(QuestionDbService().getBankView(logic->bank()->questionList()->cachedIds()));
            views << timer.nsecsElapsed() / 1e6;
        }
        std::printf("delete_write_ms %.2f\nbank_view_ms %.2f\n", median(writes), median(views));
        std::fprintf(stderr, "[%lld] deleted\n", static_cast<long long>(total));
    }

    // Add a question: from "确认新增" to the frame showing it on top.
    QList<double> adds, addsCpu;
    for (int run = 0; run < runs; ++run) {
        logic->bank()->showAddDialog();
        probe.settle(300);
        QuestionEditor *editor = logic->bank()->editor();
        editor->contentField()->setText(QStringLiteral("新增的题目 %1").arg(run));
        editor->tapAnswer(QStringLiteral("A"));
        const qint64 before = logic->bank()->questionList()->rowCount() ? logic->bank()->questionList()->idAt(0) : 0;
        adds << probe.timeToFrame([logic] { logic->bank()->saveQuestion(); },
                                  [&] {
                                      QQuickItem *card = delegateAt(shownList(&window), 0);
                                      return card && card->property("loaded").toBool()
                                             && card->property("questionId").toLongLong() > before;
                                  });
        addsCpu << probe.lastCpuMs;
        probe.settle(300);
    }
    std::printf("add_ms %.2f\nadd_cpu %.2f\n", median(adds), median(addsCpu));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--child") {
        PrivateHome home;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return child(QString::fromLocal8Bit(argv[2]), argc > 3 ? QByteArray(argv[3]).toInt() : 5);
    }
    PrivateHome home;
    QGuiApplication app(argc, argv);
    const qsizetype count = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    return parent(argv[0], count, runs);
}
