/*
 * Switches starting with the system on and off through an exchangeable backend. The service's
 * calls are queued to a single worker thread, and the caller's coroutine resumes with the boolean
 * answer. The backend and the console sink are shared between threads and are reached only under
 * one mutex. Of the three backends, one works through a process runner, one writes a desktop entry
 * file and one keeps a flag in memory; the first two report their failures through console().
 */
#include "autostartservice.h"

#include "platformseams.h"
#include "processrunner.h"
#include "regautostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>
#include <cstdio>

namespace {

// The mutex guards both the backend pointer and the sink. It is not recursive, so code that holds
// it must not call back into the service.
struct ServiceState
{
    QMutex mutex;
    std::shared_ptr<AutoStartBackend> backend;
    AutoStartService::ConsoleSink sink;
};

ServiceState &state()
{
    static ServiceState s;
    return s;
}

// One worker thread: the calls reach the system one at a time, in the order they were made.
QThreadPool &worker()
{
    // The pool is never deleted, so leaving the program does not run its destructor, which would
    // wait for queued work.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

// The job captures its own copies of the shared pointer and the call. A setBackend() while the job
// is queued therefore neither destroys the backend it uses nor redirects it; only later calls see
// the new one.
QCoro::Task<bool> onWorker(std::function<bool(AutoStartBackend &)> call)
{
    std::shared_ptr<AutoStartBackend> backend = AutoStartService::backend();
    QFuture<bool> future = QtConcurrent::run(&worker(), [backend, call] { return call(*backend); });
    co_return co_await future;
}

const char *const kEntryName = "CorvaneZudavoviz.desktop";

} // namespace

QCoro::Task<bool> AutoStartService::ensureApplied(bool desired)
{
    return onWorker([desired](AutoStartBackend &b) { return b.ensureApplied(desired); });
}

QCoro::Task<bool> AutoStartService::isEnabled()
{
    return onWorker([](AutoStartBackend &b) { return b.isEnabled(); });
}

QCoro::Task<bool> AutoStartService::setEnabled(bool enabled)
{
    return onWorker([enabled](AutoStartBackend &b) { return b.setEnabled(enabled); });
}

// The platform backend is made on first use, with the lock held, so two threads cannot each create
// one. setBackend(nullptr) makes the next call create it again.
std::shared_ptr<AutoStartBackend> AutoStartService::backend()
{
    QMutexLocker lock(&state().mutex);
    if (!state().backend)
        state().backend = makePlatformAutoStart();
    return state().backend;
}

void AutoStartService::setBackend(std::shared_ptr<AutoStartBackend> backend)
{
    QMutexLocker lock(&state().mutex);
    state().backend = std::move(backend);
}

void AutoStartService::setConsoleSink(ConsoleSink sink)
{
    QMutexLocker lock(&state().mutex);
    state().sink = std::move(sink);
}

// The sink is copied under the lock and called after it is released, so a sink may itself call
// console() or setConsoleSink() without a deadlock. It runs on whichever thread logs, often the
// worker.
void AutoStartService::console(const QString &line)
{
    ConsoleSink sink;
    {
        QMutexLocker lock(&state().mutex);
        sink = state().sink;
    }
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

QString AutoStartService::executablePath()
{
    const QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty())
        return {};
    // canonicalFilePath() is empty when the file no longer exists, for example after it was moved
    // while running; the unresolved path is then used.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return QDir::toNativeSeparators(resolved.isEmpty() ? path : resolved);
}

bool AutoStartBackend::ensureApplied(bool desired)
{
    if (desired)
        return setEnabled(true);
    // Switching off an entry that is absent succeeds without a write: on a MemoryAutoStart that is
    // off, this adds one query and no write.
    if (!isEnabled())
        return true;
    return setEnabled(false);
}

// ---- reg ----

RegAutoStart::RegAutoStart(std::shared_ptr<ProcessRunner> runner, PathSource executablePath)
    : m_runner(std::move(runner))
    , m_path(std::move(executablePath))
{}

// Builds the environment for one call of f. It holds a raw pointer to the local runner and a
// lambda that captures this, so f must not keep it beyond the call.
template<class F> bool RegAutoStart::withEnvironment(F &&f)
{
    const std::unique_ptr<regautostart::ProcessRunner> runner = adaptForReg(m_runner);
    regautostart::Environment env;
    env.runner = runner.get();
    env.getenv = [](const std::string &name) -> std::optional<std::string> {
        // Keeps an unset variable (nullopt) apart from one that is set but empty (an empty
        // string).
        if (!qEnvironmentVariableIsSet(name.c_str()))
            return std::nullopt;
        return qEnvironmentVariable(name.c_str()).toStdString();
    };
    env.executablePath = [this] { return m_path ? m_path().toStdString() : std::string(); };
    env.console = [](const std::string &line) { AutoStartService::console(QString::fromStdString(line)); };
    return f(env);
}

bool RegAutoStart::isEnabled()
{
    return withEnvironment([](const regautostart::Environment &env) { return regautostart::isEnabled(env); });
}

bool RegAutoStart::setEnabled(bool enabled)
{
    return withEnvironment(
        [enabled](const regautostart::Environment &env) { return regautostart::setEnabled(env, enabled); });
}

QString RegAutoStart::location() const
{
    return QStringLiteral("注册表 HKCU\\...\\Run");
}

bool RegAutoStart::ensureApplied(bool desired)
{
    return withEnvironment(
        [desired](const regautostart::Environment &env) { return regautostart::ensureApplied(env, desired); });
}

// ---- XDG autostart entry ----

XdgAutoStart::XdgAutoStart(QString configDir, PathSource executablePath)
    : m_configDir(configDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                      : std::move(configDir))
    , m_path(std::move(executablePath))
{}

QString XdgAutoStart::entryPath() const
{
    return m_configDir + QStringLiteral("/autostart/") + QLatin1String(kEntryName);
}

// The variable is used only when it names an absolute, existing, executable file. cleanPath()
// tidies the text but does not follow symbolic links, so the launcher's own path is kept rather
// than its target.
QString XdgAutoStart::launcherPath()
{
    const QString launcher = qEnvironmentVariable("QUIZMOOR_LAUNCHER");
    const QFileInfo info(launcher);
    if (!launcher.isEmpty() && info.isAbsolute() && info.isFile() && info.isExecutable())
        return QDir::cleanPath(launcher);
    return AutoStartService::executablePath();
}

QString XdgAutoStart::location() const
{
    QString path = QDir::cleanPath(entryPath());
    const QString home = QDir::cleanPath(QDir::homePath());
    // The slash in the prefix test keeps a home of /home/a from matching /home/ab/x.
    if (home != QStringLiteral("/") && path.startsWith(home + QLatin1Char('/')))
        path = QStringLiteral("~") + path.mid(home.size());
    return QStringLiteral("自动启动文件夹 ") + path;
}

QByteArray XdgAutoStart::entryText(const QString &executablePath)
{
    if (executablePath.isEmpty())
        return {};
    // Exec takes a quoted argument: inside the quotes ", `, $ and \ are escaped with a
    // backslash. The value as a whole then escapes its backslashes once more, and a
    // literal % is written %%.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : executablePath) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return {}; // a line break would end the entry's line
        // The two escaping layers depend on their order: $ becomes \$ here and \\$ after the
        // replacement below, while a backslash becomes two here and four there. Doubling first
        // would leave the quoting backslashes single.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));

    QByteArray text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=Corvane互动答题系统\n";
    text += "Exec=" + quoted.toUtf8() + "\n";
    // TryExec is a plain path and not a command line, so it takes no quotes and no doubled %, only
    // the escaping of backslashes.
    text += "TryExec=" + QString(executablePath).replace(u'\\', QStringLiteral("\\\\")).toUtf8() + "\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

bool XdgAutoStart::isEnabled()
{
    return QFileInfo::exists(entryPath());
}

bool XdgAutoStart::setEnabled(bool enabled)
{
    if (enabled) {
        const QString path = m_path ? m_path() : QString();
        if (path.isEmpty()) {
            AutoStartService::console(QStringLiteral("[AutoStart] 取不到当前程序路径，无法设置开机自启"));
            return false;
        }
        const QByteArray text = entryText(path);
        if (text.isEmpty()) {
            AutoStartService::console(QStringLiteral("[AutoStart] 写入开机自启项失败: 程序路径含有控制字符: ") + path);
            return false;
        }
        // QSaveFile does not create missing folders. It writes to a temporary file and puts it in
        // place at commit(), so a failed or short write leaves an earlier entry as it was.
        QDir().mkpath(QFileInfo(entryPath()).path());
        QSaveFile file(entryPath());
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
            AutoStartService::console(QStringLiteral("[AutoStart] 写入开机自启项失败: ") + file.errorString());
            return false;
        }
    } else {
        QFile::remove(entryPath()); // an entry that is not there is fine; the check tells
    }
    // The file's presence decides the answer both ways, so a removal that failed comes out as
    // false.
    return isEnabled() == enabled;
}

// ---- memory ----

bool MemoryAutoStart::isEnabled()
{
    ++queries;
    return enabled;
}

bool MemoryAutoStart::setEnabled(bool on)
{
    // A refused write leaves both the flag and the write count unchanged.
    if (failWrites) {
        AutoStartService::console(QStringLiteral("[AutoStart] 写入注册表失败: test failure"));
        return false;
    }
    ++writes;
    enabled = on;
    return true;
}
