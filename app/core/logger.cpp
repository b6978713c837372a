/*
 * Writes the program's diagnostics to two files by two paths. info and error escape their text,
 * and writeLine stamps it and queues it for a single background thread that appends to the current
 * log. logError instead appends its block to error_log.txt on the calling thread. init must
 * succeed before queued lines are kept: it settles the folder, rotates an oversized log, proves
 * the file can be written and only then turns file logging on. The folder, file and on/off switch
 * are shared by all threads under one mutex.
 */
#include "logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QMutex>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// The mutex guards the three fields below it and is held just long enough to read or set them;
// disk work runs on copies taken under it, so a slow disk does not make other threads wait for the
// lock.
struct LoggerState
{
    QMutex mutex;
    QString directory;   // known log directory, empty when unresolved
    QString currentFile; // empty when file logging is off
    bool fileLogging = false;
};

LoggerState &state()
{
    static LoggerState s;
    return s;
}

// One background thread writes the lines in the order they were started, so the UI
// thread never waits for the disk.
QThreadPool &writer()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        // A single thread is what keeps the lines in order; two could append the second line
        // first.
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

void console(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

// Opens the file anew for each call and creates it when missing. failure is set only when the
// result is false. Empty bytes write nothing but still test that the file opens, which init relies
// on.
bool appendUtf8(const QString &path, const QByteArray &bytes, QString *failure)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *failure = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *failure = file.errorString();
        return false;
    }
    file.close();
    return true;
}

// Rotation: keep at most four .txt files after the move, oldest deleted first.
void rotate(const QString &dir, const QString &current)
{
    // A failed step ends the rotation but not the logging: init goes on to append to the current
    // file.
    const auto fail = [](const QString &why) { console(QStringLiteral("Log rotation failed: ") + why); };
    QDir d(dir);
    if (!d.exists())
        return fail(QStringLiteral("log directory missing"));
    QFileInfoList entries = d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const QFileInfo &f) { return !f.filePath().endsWith(QLatin1String(".txt")); }),
                  entries.end());
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    if (entries.size() >= 5) {
        // With 7 files, excess is 3 and the three oldest go; the current log counts among the 7
        // and is renamed below, which leaves four before the fresh one is made.
        const qsizetype excess = entries.size() - 4;
        for (qsizetype i = 0; i < excess; ++i) {
            QFile f(entries[i].filePath());
            if (!f.remove())
                return fail(f.errorString());
        }
    }
    const qint64 n = QDateTime::currentMSecsSinceEpoch();
    QFile cur(current);
    if (!cur.rename(dir + QStringLiteral("/app_log_") + QString::number(n) + QStringLiteral(".txt")))
        return fail(cur.errorString());
    QFile fresh(current);
    if (!fresh.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(fresh.errorString());
    fresh.close();
}

// Callers escape the message first, as nothing here does. The time is taken before queueing, so it
// tells when the event happened, not when the disk was reached. With file logging off the line is
// dropped.
void writeLine(const QString &message)
{
    const QString line = QLatin1Char('[') + Logger::timestampNow() + QStringLiteral("] ") + message;
    QString file;
    {
        QMutexLocker lock(&state().mutex);
        if (!state().fileLogging || state().currentFile.isEmpty())
            return;
        file = state().currentFile;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    // The task owns copies of the path and bytes, so it needs no lock and is unaffected if the
    // state changes before it runs.
    writer().start([file, bytes] {
        QString failure;
        if (!appendUtf8(file, bytes, &failure))
            console(QStringLiteral("Failed to write log to file: ") + failure);
    });
}

} // namespace

QString Logger::oneLine(const QString &text, bool keepLineFeeds)
{
    const auto needsEscape = [keepLineFeeds](char16_t c) {
        if (c == u'\n')
            return !keepLineFeeds;
        return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
    };
    if (std::none_of(text.cbegin(), text.cend(), [&](QChar c) { return needsEscape(c.unicode()); }))
        return text;
    // An escape character (0x1b) becomes \x1b and a bell \x07: two hex digits up to 0xff, four
    // above.
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!needsEscape(c))
            out += ch;
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c <= 0xff)
            out += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
    }
    return out;
}

QString Logger::formatTimestamp(const QDateTime &time, int microseconds)
{
    QString t = time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // The milliseconds are already in t, so only the last three digits are added: 123456 gives
    // .123456, 120005 gives .120005, and 123000 stays .123.
    const int micros = microseconds % 1000;
    if (micros != 0)
        t += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return t;
}

QString Logger::timestampNow()
{
    const auto now = std::chrono::system_clock::now();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(us / 1000);
    return formatTimestamp(local, int(us % 1000000));
}

void Logger::init(const QString &directory)
{
    {
        QMutexLocker lock(&state().mutex);
        if (state().fileLogging)
            return;
    }
    QString dir = directory;
    QString failure;
    bool ok = false;
    do {
        if (dir.isEmpty()) {
            const QString exeDir = QCoreApplication::applicationDirPath();
            if (exeDir.isEmpty()) {
                failure = QStringLiteral("cannot resolve the program's folder");
                break;
            }
            dir = exeDir + QStringLiteral("/logs");
            // A program installed in a system folder (the Debian package's /usr/lib/quizmoor)
            // cannot write beside itself: its logs go to the user's data folder instead. So
            // too when a logs folder is there but not this user's to write (root ran it once).
            const QFileInfo logs(dir);
            if (!(logs.isDir() ? logs.isWritable() : QFileInfo(exeDir).isWritable()))
                dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quizmoor/logs");
        }
        // Made absolute so that a later change of working directory cannot move the logs.
        dir = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
        if (!QDir().mkpath(dir)) {
            failure = QStringLiteral("cannot create ") + dir;
            break;
        }
        const QString current = dir + QStringLiteral("/app_log.txt");
        {
            QMutexLocker lock(&state().mutex);
            // The directory stays known even if the probe below fails, so logError can still try
            // its own file there.
            state().directory = dir;
            state().currentFile = current;
        }
        const QFileInfo info(current);
        // Done while file logging is still off, so no new line can be queued for the file being
        // renamed. A file of exactly maxLogSize bytes is left alone.
        if (info.exists() && info.size() > maxLogSize)
            rotate(dir, current);
        // Probe the file now so an unwritable folder switches file logging off at once
        // instead of losing every later line one by one.
        if (!appendUtf8(current, QByteArray(), &failure))
            break;
        {
            QMutexLocker lock(&state().mutex);
            state().fileLogging = true;
        }
        static bool flushAtExit = false;
        // Registered once even if init runs again after resetForTesting. Post routines run when
        // the application object goes, hence the check for one.
        if (!flushAtExit && QCoreApplication::instance()) {
            flushAtExit = true;
            qAddPostRoutine(&Logger::flush); // lines still queued when the program ends
        }
        ok = true;
    } while (false);

    if (!ok) {
        QMutexLocker lock(&state().mutex);
        state().fileLogging = false;
        state().currentFile.clear();
        lock.unlock();
        console(QStringLiteral("[Logger] 文件日志不可用，仅输出到控制台: ") + failure);
        return;
    }
    writeLine(QStringLiteral("Logger initialized at ") + timestampNow() + QStringLiteral(" (") + oneLine(dir) +
              QLatin1Char(')'));
}

void Logger::info(const QString &message)
{
    writeLine(QStringLiteral("INFO: ") + oneLine(message));
}

void Logger::error(const QString &message, const QString &stackTrace)
{
    writeLine(QStringLiteral("ERROR: ") + oneLine(message));
    if (!stackTrace.isNull())
        writeLine(QStringLiteral("STACKTRACE: ") + oneLine(stackTrace, true)); // the program's own frames
}

void Logger::logError(const QString &message, const QString &stackTrace)
{
    QString dir;
    {
        QMutexLocker lock(&state().mutex);
        dir = state().directory;
    }
    if (dir.isEmpty()) {
        console(QStringLiteral("无法写入错误日志（日志目录不可用）: ") + message);
        return;
    }
    const QString trace = stackTrace.isEmpty() ? QStringLiteral("无堆栈信息") : stackTrace;
    const QString block = timestampNow() + QStringLiteral(": ") + oneLine(message) + QLatin1Char('\n') +
                          oneLine(trace, true) + QStringLiteral("\n\n");
    QString failure;
    if (!appendUtf8(dir + QStringLiteral("/error_log.txt"), block.toUtf8(), &failure))
        console(QStringLiteral("无法写入日志文件: ") + failure);
}

void Logger::flush()
{
    writer().waitForDone();
}

QString Logger::logDirectory()
{
    QMutexLocker lock(&state().mutex);
    return state().directory;
}

bool Logger::fileLoggingOn()
{
    QMutexLocker lock(&state().mutex);
    return state().fileLogging;
}

void Logger::resetForTesting()
{
    // Waits before the state is cleared, so that no line queued earlier still reaches the old
    // folder afterwards.
    flush();
    QMutexLocker lock(&state().mutex);
    state().directory.clear();
    state().currentFile.clear();
    state().fileLogging = false;
}
