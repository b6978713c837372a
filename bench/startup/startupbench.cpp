// Start-up benchmark: process start until the first frame, for quizmoor and for a bare
// Qt Quick window built in the same tree, alternating runs in one session.
//   startupbench [runs]     (default 15; offscreen platform unless QT_QPA_PLATFORM is set)

#include "../common/median.h"
#include "privatehome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>

namespace {

double runOnce(const QString &program)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUIZMOOR_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    while (process.state() != QProcess::NotRunning || process.bytesAvailable()) {
        process.waitForReadyRead(50);
        if (process.readAllStandardOutput().contains("first frame")) {
            const double ms = timer.nsecsElapsed() / 1e6;
            process.waitForFinished(10000);
            return ms;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    PrivateHome home;
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const QString dir = QCoreApplication::applicationDirPath();
    const QString quizmoor = dir + QStringLiteral("/quizmoor");
    const QString bare = dir + QStringLiteral("/barewindow");
    runOnce(quizmoor); // warm the file cache for both
    runOnce(bare);
    QList<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a << runOnce(quizmoor);
        b << runOnce(bare);
    }
    if (a.contains(-1) || b.contains(-1)) {
        std::fprintf(stderr, "a run did not reach its first frame\n");
        return 1;
    }
    const double ma = median(a), mb = median(b);
    std::printf("start-up to first frame, median of %d runs\n", runs);
    std::printf("  quizmoor:     %8.1f ms\n", ma);
    std::printf("  bare window:  %8.1f ms\n", mb);
    std::printf("  ratio:        %8.2f (target <= 1.30)\n", ma / mb);
    return 0;
}
