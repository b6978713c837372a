#pragma once

#include "appexport.h"

#include <QDateTime>
#include <QString>

// Diagnostic record in two text files next to the program: logs/app_log.txt (one line
// per event, rotated at start when past 1 MiB) and logs/error_log.txt (one block per
// uncaught error). Nothing here ever fails towards the caller: each failure of its own
// ends as one line on the debug console.
class APP_EXPORT Logger
{
public:
    static constexpr qint64 maxLogSize = 1048576;

    // Prepares the directory and current log file, rotating when needed. A second call
    // after a successful one does nothing. The directory defaults to the executable's
    // folder + "/logs"; tests pass their own.
    static void init(const QString &directory = QString());

    // Messages often carry text from outside the program (server answers, file names, cell
    // texts, error strings): each is written as one line, its control characters escaped
    // (see oneLine), so no message can end its line early or forge another entry.
    static void info(const QString &message);
    static void error(const QString &message, const QString &stackTrace = QString());
    // Appends one block to the error log and returns when it is written.
    static void logError(const QString &message, const QString &stackTrace);

    // The text with every control character escaped: "\n", "\r", "\t", other C0 controls,
    // DEL and C1 controls as "\xNN", the Unicode line and paragraph separators as "\u2028"
    // and "\u2029". With keepLineFeeds, line feeds stay (a stack trace's frames).
    static QString oneLine(const QString &text, bool keepLineFeeds = false);

    // Blocks until every line started so far has been written (tests and shutdown).
    static void flush();

    static QString formatTimestamp(const QDateTime &time, int microseconds);
    static QString timestampNow();

    static QString logDirectory();
    static bool fileLoggingOn();

    // Forgets all state, as at process start (tests only).
    static void resetForTesting();
};
