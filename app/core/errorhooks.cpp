/*
 * Routes Qt's messages and uncaught errors to the console and the log. After install, a Qt message
 * enters messageHandler, which prints it to stderr, drops what does not concern the screens and
 * hands the rest, keyboard noise aside, to uiError with its source position and a stack trace.
 * uiError and asyncError both ask classify what kind of text they hold, and Logger writes the
 * outcome. A per-thread flag keeps a message raised during this handling from being handled in
 * turn.
 */
#include "errorhooks.h"

#include "logger.h"

#include <QRegularExpression>
#include <cstdio>
#include <execinfo.h>

namespace {

// Qt can report a further message while one is being handled on this thread; with the flag set,
// that one is printed and goes no further, so the handler cannot recurse without end. Being per
// thread, it does not hold back messages from others.
thread_local bool t_inHook = false;

// A missing category counts as a screen one, just as messageHandler reads it as "default".
bool isScreenCategory(const char *category)
{
    if (!category)
        return true;
    const QByteArray c(category);
    return c == "default" || c == "qml" || c == "js" || c.startsWith("qt.qml") || c.startsWith("qt.quick")
           || c.startsWith("qt.scenegraph");
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString formatted = qFormatLogMessage(type, context, message);
    std::fprintf(stderr, "%s\n", formatted.toUtf8().constData());
    std::fflush(stderr);

    const QString category = QString::fromLatin1(context.category ? context.category : "default");
    // Critical and fatal messages pass whatever their category, while a warning needs a screen
    // category or has to be keyboard noise: one from "qt.network.ssl" about a certificate stops at
    // the console.
    const bool relevant = type == QtCriticalMsg || type == QtFatalMsg
                          || (type == QtWarningMsg
                              && (isScreenCategory(context.category)
                                  || ErrorHooks::classify(category, message) == ErrorHooks::Kind::keyboardNoise));
    if (!relevant || t_inHook)
        return;
    t_inHook = true;
    QString location;
    if (context.file)
        location = QString::fromUtf8(context.file) + QLatin1Char(':') + QString::number(context.line);
    if (ErrorHooks::classify(category, message) == ErrorHooks::Kind::keyboardNoise)
        std::fprintf(stderr, "已拦截硬件键盘冗余错误提示\n");
    else
        ErrorHooks::uiError(message, location, ErrorHooks::currentStackTrace());
    t_inHook = false;
}

} // namespace

void ErrorHooks::install()
{
    qSetMessagePattern(QStringLiteral("%{if-category}%{category}: %{endif}%{message}"));
    qInstallMessageHandler(messageHandler);
}

ErrorHooks::Kind ErrorHooks::classify(const QString &category, const QString &text)
{
    if (category.startsWith(QLatin1String("qt.qpa.xkeyboard")) || text.contains(QLatin1String("xkbcommon"))
        || text.contains(QLatin1String("QXcbKeyboard")) || text.contains(QLatin1String("key that is already pressed")))
        return Kind::keyboardNoise;
    // Never destroyed: Qt reports from other threads while the process ends, after the
    // static objects are gone.
    static const QRegularExpression &sizeLoop = *new QRegularExpression(
        QStringLiteral(R"re(Binding loop detected for property "(width|height|implicitWidth|implicitHeight)")re"));
    if (text.contains(QLatin1String("overflowed")) || text.contains(QLatin1String("RowLayout"))
        || text.contains(QLatin1String("ColumnLayout")) || text.contains(QLatin1String("GridLayout"))
        || sizeLoop.match(text).hasMatch())
        return Kind::layoutOverflow;
    return Kind::other;
}

void ErrorHooks::uiError(const QString &text, const QString &location, const QString &stackTrace)
{
    switch (classify(QString(), text)) {
    case Kind::keyboardNoise:
        std::fprintf(stderr, "已拦截硬件键盘冗余错误提示\n");
        return;
    case Kind::layoutOverflow:
        Logger::info(QStringLiteral("[UI布局溢出] ") + text);
        Logger::info(QStringLiteral("[UI布局位置] ") + location);
        std::fprintf(stderr, "%s\n", (text + QLatin1Char(' ') + location).toUtf8().constData());
        return;
    case Kind::other:
        Logger::logError(text, stackTrace);
        Logger::info(QStringLiteral("错误:") + text);
        return;
    }
}

void ErrorHooks::asyncError(const QString &text, const QString &stackTrace)
{
    if (classify(QString(), text) == Kind::keyboardNoise)
        return;
    Logger::logError(text, stackTrace);
    Logger::info(QStringLiteral("错误:") + text);
}

QString ErrorHooks::currentStackTrace()
{
    void *frames[48];
    const int n = backtrace(frames, 48);
    // One malloc block holds both the pointers and the strings, so the strings are copied into
    // lines before the single free.
    char **symbols = backtrace_symbols(frames, n);
    if (!symbols)
        return QString();
    QStringList lines;
    // Numbered from the caller: frame 1 becomes #0.
    for (int i = 1; i < n; ++i) // skip this function
        lines << QStringLiteral("#%1 %2").arg(i - 1).arg(QString::fromLocal8Bit(symbols[i]));
    free(static_cast<void *>(symbols));
    return lines.join(QLatin1Char('\n'));
}
