// Start-up benchmark: process start until the first frame, for quizmoor and for its floor,
// a bare Qt Quick window that draws the same background picture at the same size, a
// white rounded card and the home screen's texts in the same font (barewindow). Both run
// full screen with the software scene graph, on a private Xvfb at 1920 x 1080 (the frame
// reaches the X server) and offscreen; runs alternate, so load on the machine hits both
// alike, and medians are compared. Beside wall time it reports the CPU time (user +
// system, all threads) each process had used by its first frame, which the machine's
// other load disturbs less.
//   startupbench [runs]     (default 15)

#include "../common/median.h"
#include "../common/xvfb.h"
#include "privatehome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>

namespace {

struct Run
{
    double wallMs = -1; // process start to the "first frame" line
    double cpuMs = -1;  // processor time the process had used by then, all threads
};

Run runOnce(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    Run run;
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    QByteArray out;
    static const QRegularExpression line(QStringLiteral("first frame \\(cpu ([0-9.]+) ms\\)"));
    while (process.state() != QProcess::NotRunning || process.bytesAvailable()) {
        process.waitForReadyRead(10);
        out += process.readAllStandardOutput();
        if (out.contains("first frame")) {
            run.wallMs = timer.nsecsElapsed() / 1e6;
            process.waitForFinished(10000);
            out += process.readAllStandardOutput();
            const QRegularExpressionMatch m = line.match(QString::fromUtf8(out));
            if (m.hasMatch())
                run.cpuMs = m.captured(1).toDouble();
            break;
        }
    }
    process.waitForFinished(10000);
    return run;
}

struct Series
{
    QList<double> wall, cpu;
    void add(const Run &r)
    {
        wall << r.wallMs;
        cpu << r.cpuMs;
    }
    bool failed() const { return wall.contains(-1) || cpu.contains(-1); }
};

bool measure(const char *title, const QProcessEnvironment &env, int runs)
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString quizmoor = dir + QStringLiteral("/quizmoor");
    const QString bare = dir + QStringLiteral("/barewindow");
    const QStringList bareArgs{dir + QStringLiteral("/data/assets/images/1.jpg")};
    QProcessEnvironment subjectEnv = env;
    subjectEnv.insert(QStringLiteral("QUIZMOOR_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    runOnce(quizmoor, {}, subjectEnv); // warm the file cache, the database and the settings
    runOnce(bare, bareArgs, env);
    Series a, b;
    for (int i = 0; i < runs; ++i) {
        a.add(runOnce(quizmoor, {}, subjectEnv));
        b.add(runOnce(bare, bareArgs, env));
    }
    if (a.failed() || b.failed()) {
        std::fprintf(stderr, "%s: a run did not reach its first frame\n", title);
        return false;
    }
    std::printf("%s, median of %d runs       wall ms    CPU ms\n", title, runs);
    std::printf("  quizmoor, home screen:          %8.1f  %8.1f\n", median(a.wall), median(a.cpu));
    std::printf("  floor (same picture and texts): %8.1f  %8.1f\n", median(b.wall), median(b.cpu));
    std::printf("  ratio (target <= 1.20):         %8.2f  %8.2f\n", median(a.wall) / median(b.wall),
                median(a.cpu) / median(b.cpu));
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    PrivateHome home;
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));

    Xvfb x;
    if (!x.start()) {
        std::fprintf(stderr, "startupbench: cannot start Xvfb\n");
        return 1;
    }
    QProcessEnvironment onX = env;
    onX.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    onX.insert(QStringLiteral("DISPLAY"), x.display());
    // The offscreen platform's screen, as large as the X one.
    QTemporaryFile screens;
    if (!screens.open())
        return 1;
    screens.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.flush();
    QProcessEnvironment offscreen = env;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens.fileName());

    std::printf("start-up: process start to the first frame, 1920 x 1080, software scene graph\n");
    const bool ok = measure("Xvfb", onX, runs) && measure("offscreen", offscreen, runs);
    return ok ? 0 : 1;
}
