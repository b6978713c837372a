/*
 * Writes real log files into a temporary folder and reads them back to pin line format, escaping,
 * rotation by size and the blocks of the error log. init() resets the logger's shared state and
 * picks a fresh folder path. A test then lays out old files if it needs them, calls Logger::init,
 * logs and looks at the folder. The order matters: rotation acts on what Logger::init finds, and
 * app_log.txt is read after Logger::flush().
 */
#include "core/logger.h"
#include "testhome.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void writeFile(const QString &path, qint64 size, const QDateTime &modified)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
    f.close();
    // Stamped in a second opening, because writing the content would move the time again.
    // ReadWrite keeps the bytes already there; WriteOnly by itself would truncate the file.
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

QStringList txtFiles(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
}

} // namespace

class TestLogger : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this before each test function, and before each row of the data-driven ones, so
    // no row sees another's files.
    void init()
    {
        // Must come before m_dir.reset(), which deletes the previous folder and the logs in it.
        Logger::resetForTesting();
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        // Just a path: the folder does not exist yet. Tests that need old files create it with
        // mkpath, the others leave that to Logger::init.
        m_logs = m_dir->path() + QStringLiteral("/logs");
    }

    void timestampFormat_data()
    {
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole milliseconds") << 120000 << QStringLiteral("2026-12-14 10:05:33.120");
        QTest::newRow("with microseconds") << 120457 << QStringLiteral("2026-12-14 10:05:33.120457");
        QTest::newRow("zero-filled micros") << 7 << QStringLiteral("2026-12-14 10:05:33.000007");
    }
    // micros is the whole fraction of the second: 120457 gives QTime its 120 ms and the remaining
    // 457 appear as three more digits. With 120000 nothing remains, so the stamp stops at
    // milliseconds.
    void timestampFormat()
    {
        QFETCH(int, micros);
        QFETCH(QString, expected);
        const QDateTime t(QDate(2026, 12, 14), QTime(10, 5, 33, micros / 1000));
        QCOMPARE(Logger::formatTimestamp(t, micros), expected);
    }

    void initWritesOneLineAndOnlyOnce()
    {
        Logger::init(m_logs);
        Logger::init(m_logs);
        Logger::info(QStringLiteral("你好"));
        Logger::error(QStringLiteral("x"));
        Logger::error(QStringLiteral("y"), QStringLiteral("trace"));
        Logger::flush();
        const QStringList lines = readAll(m_logs + QStringLiteral("/app_log.txt")).split('\n', Qt::SkipEmptyParts);
        // One start line although init ran twice, one INFO, two ERROR, and the STACKTRACE line
        // that the second error adds.
        QCOMPARE(lines.size(), 5);
        // The last three digits are optional because a stamp on a whole millisecond leaves them
        // out.
        const QRegularExpression stamp(QStringLiteral(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(\d{3})?\] )"));
        for (const QString &line : lines)
            QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
        QVERIFY(lines[0].contains(QStringLiteral("] Logger initialized at ")));
        QVERIFY(lines[0].endsWith(QStringLiteral(" (") + m_logs + QLatin1Char(')')));
        QVERIFY(lines[1].endsWith(QStringLiteral("] INFO: 你好")));
        QVERIFY(lines[2].endsWith(QStringLiteral("] ERROR: x")));
        QVERIFY(lines[3].endsWith(QStringLiteral("] ERROR: y")));
        QVERIFY(lines[4].endsWith(QStringLiteral("] STACKTRACE: trace")));
    }

    void rotationThreshold_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("rotated");
        // 1048576 is 1024 * 1024. The limit itself still stays, so the comparison has to be
        // greater-than, not greater-or-equal.
        QTest::newRow("exactly 1 MiB stays") << qint64(1048576) << false;
        QTest::newRow("one byte more rotates") << qint64(1048577) << true;
    }
    void rotationThreshold()
    {
        QFETCH(qint64, size);
        QFETCH(bool, rotated);
        QDir().mkpath(m_logs);
        writeFile(m_logs + QStringLiteral("/app_log.txt"), size, QDateTime::currentDateTime());
        Logger::init(m_logs);
        Logger::flush();
        const QStringList files = txtFiles(m_logs);
        if (rotated) {
            QCOMPARE(files.size(), 2);
            QVERIFY(files.contains(QStringLiteral("app_log.txt")));
            const QString moved = files[0] == QLatin1String("app_log.txt") ? files[1] : files[0];
            QVERIFY2(QRegularExpression(QStringLiteral(R"(^app_log_[1-9]\d*\.txt$)")).match(moved).hasMatch(),
                     qPrintable(moved));
            // The old content moved as a whole, and the new app_log.txt starts without it.
            QCOMPARE(QFileInfo(m_logs + '/' + moved).size(), size);
            QVERIFY(QFileInfo(m_logs + QStringLiteral("/app_log.txt")).size() < 300);
        } else {
            QCOMPARE(files, QStringList{QStringLiteral("app_log.txt")});
            // Growth shows that the start line was appended and the old content kept.
            QVERIFY(QFileInfo(m_logs + QStringLiteral("/app_log.txt")).size() > size);
        }
    }

    void rotationKeepsFourFiles_data()
    {
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("oldest");
        // Counted once the new app_log.txt exists. Five files lose one and gain the fresh log: 5 -
        // 1 + 1 = 5. Four files lose none: 4 + 1 = 5. Renaming the full log does not change the
        // count.
        QTest::addColumn<int>("remaining");
        // Five .txt files in all: the single oldest goes, whichever it is.
        QTest::newRow("oldest is the error log")
            << QStringList{"error_log.txt", "app_log_1.txt", "app_log_2.txt", "app_log_3.txt"}
            << QStringLiteral("error_log.txt") << 5;
        QTest::newRow("oldest is a rotated log")
            << QStringList{"app_log_3.txt", "error_log.txt", "app_log_1.txt", "app_log_2.txt"}
            << QStringLiteral("app_log_3.txt") << 5;
        // Four files: nothing deleted.
        QTest::newRow("four files") << QStringList{"error_log.txt", "app_log_1.txt", "app_log_2.txt"} << QString()
                                    << 5;
    }
    void rotationKeepsFourFiles()
    {
        QFETCH(QStringList, others);
        QFETCH(QString, oldest);
        QFETCH(int, remaining);
        QDir().mkpath(m_logs);
        const QDateTime base = QDateTime::currentDateTime().addDays(-10);
        // Stamped a minute apart in list order, so others[0] is the oldest. Age decides, not the
        // number in the name: app_log_3.txt goes when it heads the list.
        for (int i = 0; i < others.size(); ++i)
            writeFile(m_logs + '/' + others[i], 10, base.addSecs(i * 60));
        // One byte over the limit forces a rotation. An hour past base makes this the newest file,
        // so it is not the one deleted.
        writeFile(m_logs + QStringLiteral("/app_log.txt"), Logger::maxLogSize + 1, base.addSecs(3600));
        Logger::init(m_logs);
        Logger::flush();
        const QStringList files = txtFiles(m_logs);
        QCOMPARE(files.size(), remaining);
        if (!oldest.isEmpty())
            QVERIFY(!files.contains(oldest));
        for (const QString &f : others) {
            if (f != oldest)
                QVERIFY2(files.contains(f), qPrintable(f));
        }
    }

    void errorLogBlocks()
    {
        Logger::logError(QStringLiteral("before init"), QStringLiteral("t"));
        QVERIFY(!QFile::exists(m_logs + QStringLiteral("/error_log.txt")));

        Logger::init(m_logs);
        Logger::logError(QStringLiteral("boom"), QString());
        Logger::logError(QStringLiteral("bang"), QStringLiteral("#0 here"));
        // Read without Logger::flush(), so logError must have its block on disk when it returns.
        const QString text = readAll(m_logs + QStringLiteral("/error_log.txt"));
        // Anchored at both ends: the file holds these two blocks and nothing else, so the message
        // from before init was dropped, not kept for later. An empty trace is replaced by a fixed
        // line.
        const QRegularExpression block(QStringLiteral(
            R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(\d{3})?: boom\n无堆栈信息\n\n\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(\d{3})?: bang\n#0 here\n\n$)"));
        QVERIFY2(block.match(text).hasMatch(), qPrintable(text));
    }

    // Text from outside (a server's answer, a file name, an error string) stays on its own
    // line, whatever it holds: no forged entry, no raw control character.
    void outsideTextStaysOnOneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("forged entry")
            << QStringLiteral("1\n[2026-12-15 00:00:00.000] INFO: 【升级】启动静默安装: C:/x.exe")
            << QStringLiteral("1\\n[2026-12-15 00:00:00.000] INFO: 【升级】启动静默安装: C:/x.exe");
        QTest::newRow("carriage return, tab") << QStringLiteral("a\r\nb\tc") << QStringLiteral("a\\r\\nb\\tc");
        // The hyphens and the bracket end the hex escapes of the input, which would otherwise take
        // in following hex digits.
        QTest::newRow("other controls") << QStringLiteral("\x01-\x1b[31m-\x7f-") + QChar(0x85)
                                        << QStringLiteral("\\x01-\\x1b[31m-\\x7f-\\x85");
        QTest::newRow("line separators") << QStringLiteral("a") + QChar(0x2028) + "b" + QChar(0x2029)
                                         << QStringLiteral("a\\u2028b\\u2029");
        QTest::newRow("plain text as it is")
            << QStringLiteral("C:\\题库\\a b.xlsx 第3行") << QStringLiteral("C:\\题库\\a b.xlsx 第3行");
    }
    void outsideTextStaysOnOneLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        Logger::init(m_logs);
        Logger::info(text);
        Logger::error(text, QStringLiteral("#0 frame\r\n#1 frame"));
        Logger::logError(text, QStringLiteral("#0 frame"));
        Logger::flush();
        const QStringList lines = readAll(m_logs + QStringLiteral("/app_log.txt")).split('\n', Qt::SkipEmptyParts);
        // Start line, INFO, ERROR, then two lines for the trace: its line feed still breaks the
        // line, while its carriage return is written out as text.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[1].endsWith(QStringLiteral("] INFO: ") + written));
        QVERIFY(lines[2].endsWith(QStringLiteral("] ERROR: ") + written));
        // The program's own stack trace keeps its frames on their lines.
        QVERIFY(lines[3].endsWith(QStringLiteral("] STACKTRACE: #0 frame\\r")));
        QCOMPARE(lines[4], QStringLiteral("#1 frame"));
        const QStringList block = readAll(m_logs + QStringLiteral("/error_log.txt")).split('\n');
        // Header, frame, the blank line that ends the block, and the empty piece split() yields
        // after the last line break.
        QCOMPARE(block.size(), 4);
        QVERIFY(block[0].endsWith(QStringLiteral(": ") + written));
        QCOMPARE(block[1], QStringLiteral("#0 frame"));
    }

    void unusableFolderLeavesFileLoggingOff()
    {
        // A regular file where the folder should be: the folder cannot be created.
        QFile blocker(m_dir->path() + QStringLiteral("/blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Logger::init(blocker.fileName() + QStringLiteral("/logs"));
        // The failure shows in fileLoggingOn(). The calls that follow must still return normally,
        // and the blocking file must not be replaced.
        QVERIFY(!Logger::fileLoggingOn());
        Logger::info(QStringLiteral("dropped"));
        Logger::logError(QStringLiteral("lost"), QString());
        Logger::flush();
        QVERIFY(QFileInfo(blocker.fileName()).isFile());
    }

private:
    // Owns the folder on disk: replacing or destroying it deletes the logs below m_logs.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_logs;
};

QUIZMOOR_TEST_MAIN(TestLogger)
#include "tst_logger.moc"
