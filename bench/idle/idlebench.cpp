// Idle benchmark: CPU of quizmoor sitting on its home screen, against a naive reference
// scene built in the same tree, in one session under its own Xvfb at 1920 x 1080 with
// the software scene graph. Also measures quizmoor with the screen saver showing, and
// the home screen with Qt's default backend (what a machine without a GPU gets: OpenGL
// on a software rasterizer, unless the program picks the software scene graph itself)
// and with OpenGL forced by the operator (QSG_RHI_BACKEND=opengl).
// The subjects alternate for a few rounds and the medians are compared, so that other
// load on the machine hits them alike; the load average is printed before and after.
//   idlebench [seconds] [rounds]     (default 20 s of measurement per subject, 3 rounds)

#include "shell/injection.h"
#include "core/settingsstore.h"
#include "core/sputil.h"
#include "privatehome.h"
#include "../common/xvfb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

// utime + stime of a process, in seconds.
std::optional<double> cpuSeconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readAll();
    // The command name (field 2) may hold spaces; count fields after its closing ")".
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    const double ticks = fields[11].toDouble() + fields[12].toDouble(); // fields 14 and 15
    return ticks / double(sysconf(_SC_CLK_TCK));
}

void sleepMs(int ms)
{
    Xvfb::sleepMs(ms);
}

struct Measure
{
    double process = -1; // CPU share of one core, in percent
    double server = -1;  // the X server's share meanwhile
};

// How the subject chooses its scene graph.
enum class Backend { software, qtDefault, openGL };

Measure run(const QString &program, const QStringList &args, const Xvfb &x, int warmupMs, int seconds,
            Backend backend = Backend::software)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    env.remove(QStringLiteral("QSG_RHI_BACKEND"));
    if (backend == Backend::software)
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    else if (backend == Backend::openGL)
        env.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, args);
    Measure m;
    if (!process.waitForStarted(5000))
        return m;
    sleepMs(warmupMs);
    const auto p0 = cpuSeconds(process.processId());
    const auto s0 = cpuSeconds(x.pid());
    QElapsedTimer wall;
    wall.start();
    sleepMs(seconds * 1000);
    const auto p1 = cpuSeconds(process.processId());
    const auto s1 = cpuSeconds(x.pid());
    const double elapsed = wall.nsecsElapsed() / 1e9;
    if (p0 && p1)
        m.process = 100.0 * (*p1 - *p0) / elapsed;
    if (s0 && s1)
        m.server = 100.0 * (*s1 - *s0) / elapsed;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    return m;
}

// Settings for the saver run: enabled, the shortest idle time, three pictures.
bool seedSaver(const QString &documents, const QString &assets)
{
    QString error;
    if (!Injection::openSettings(&error)) {
        std::fprintf(stderr, "settings: %s\n", qPrintable(error));
        return false;
    }
    QDir(documents).mkpath(QStringLiteral("screensavers"));
    QStringList pictures;
    for (int i = 2; i <= 4; ++i) {
        const QString to = QStringLiteral("%1/screensavers/bench_%2.jpg").arg(documents).arg(i);
        QFile::copy(QStringLiteral("%1/images/%2.jpg").arg(assets).arg(i), to);
        pictures << to;
    }
    SpUtil::saveIsScreenOpen(true);
    SpUtil::saveScreenBackTime(10);
    SpUtil::saveScreenSwitchTime(5);
    SpUtil::saveStringList(pictures);
    Injection::settings()->sync();
    Injection::resetForTesting();
    return true;
}

Measure median(QList<Measure> runs)
{
    const auto mid = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? -1.0 : v[v.size() / 2];
    };
    QList<double> p, s;
    for (const Measure &m : runs) {
        p << m.process;
        s << m.server;
    }
    return {mid(p), mid(s)};
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

void print(const char *name, const QList<Measure> &runs)
{
    const Measure m = median(runs);
    std::printf("  %-34s %6.1f %% of a core   (X server %5.1f %%)   runs:", name, m.process, m.server);
    for (const Measure &r : runs)
        std::printf(" %.1f", r.process);
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    PrivateHome home;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quizmoor"));
    QCoreApplication::setOrganizationName(QStringLiteral("quizmoor"));
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const QString dir = QCoreApplication::applicationDirPath();
    const QString assets = dir + QStringLiteral("/data/assets");

    Xvfb x;
    if (!x.start()) {
        std::fprintf(stderr, "idlebench: cannot start Xvfb\n");
        return 1;
    }

    std::printf("idle CPU over %d s per run, %d rounds, 1920 x 1080, Xvfb %s, %d cores, load average %.2f\n",
                seconds, rounds, qPrintable(x.display()), QThread::idealThreadCount(), loadAverage());
    const QString quizmoor = dir + QStringLiteral("/quizmoor");
    QList<Measure> homeRuns, defaultRuns, openGLRuns, referenceRuns, saverRuns;
    for (int i = 0; i < rounds; ++i) {
        homeRuns << run(quizmoor, {}, x, 5000, seconds);
        defaultRuns << run(quizmoor, {}, x, 5000, seconds, Backend::qtDefault);
        openGLRuns << run(quizmoor, {}, x, 5000, seconds, Backend::openGL);
        referenceRuns << run(dir + QStringLiteral("/idlereference"), {assets + QStringLiteral("/images/1.jpg")}, x,
                             3000, seconds);
    }
    if (!seedSaver(home.documents(), assets))
        return 1;
    // The saver comes on 10 s after start.
    for (int i = 0; i < rounds; ++i)
        saverRuns << run(quizmoor, {}, x, 13000, seconds);

    const Measure homeScreen = median(homeRuns), reference = median(referenceRuns), saver = median(saverRuns);
    const Measure byDefault = median(defaultRuns), openGL = median(openGLRuns);
    if (homeScreen.process < 0 || reference.process <= 0 || saver.process < 0 || byDefault.process < 0
        || openGL.process < 0) {
        std::fprintf(stderr, "idlebench: a run failed\n");
        return 1;
    }
    print("quizmoor, home screen", homeRuns);
    print("quizmoor, home, Qt's default backend", defaultRuns);
    print("quizmoor, home, OpenGL forced", openGLRuns);
    print("quizmoor, screen saver", saverRuns);
    print("reference scene", referenceRuns);
    std::printf("  ratio home / reference:    %6.3f (target <= 0.15)\n", homeScreen.process / reference.process);
    std::printf("  ratio saver / reference:   %6.3f (target <= 0.12)\n", saver.process / reference.process);
    std::printf("  default backend / software: %5.2f (target <= 1)\n", byDefault.process / homeScreen.process);
    std::printf("  load average at the end %.2f\n", loadAverage());
    return 0;
}
