// Starting with the system: the reg logic against a fake reg program that records its
// arguments and keeps the value in a file, and the XDG autostart entry.

#include "autostartservice.h"
#include "processrunner.h"
#include "regautostart.h"
#include "testhome.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A shell script standing in for reg: it appends "CALL <how it was started>" and one
// "ARG <argument>" line per argument to calls.log, keeps the value's data in the file
// "value", and fails "add" with exit code 1 while the file "add_fails" exists.
const char *const kFakeReg = R"(#!/bin/sh
d="$FAKE_REG_DIR"
{ printf 'CALL %s\n' "$0"; for a in "$@"; do printf 'ARG %s\n' "$a"; done; } >> "$d/calls.log"
case "$1" in
query)
  if [ -f "$d/value" ]; then
    IFS= read -r v < "$d/value"
    printf '\nHKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\n    %s    REG_SZ    %s\n\n' "$4" "$v"
    exit 0
  fi
  echo "ERROR: The system was unable to find the specified registry key or value." >&2
  exit 1 ;;
add)
  if [ -f "$d/add_fails" ]; then echo "ERROR: Access is denied." >&2; exit 1; fi
  printf '%s\n' "$8" > "$d/value"
  exit 0 ;;
delete)
  if [ -f "$d/value" ]; then rm -f "$d/value"; exit 0; fi
  echo "ERROR: The system was unable to find the specified registry key or value." >&2
  exit 1 ;;
esac
exit 2
)";

// One start of the fake, read back from calls.log. program is the script's $0, so a test can tell
// which installed copy ran; args leaves it out, so args[0] is the verb and args[7] is the script's
// $8.
struct Call
{
    QString program;
    QStringList args;
};

// Owns the temporary folder that holds the script, its log and its stored value. The script shares
// nothing with this object but that folder, so a test prepares and inspects it through plain
// files. The environment variables set here belong to the whole process and outlast the object, so
// a test that depends on PATH sets it itself.
class FakeReg
{
public:
    FakeReg()
    {
        // QFile creates files but not folders, so the folder must exist before onPath() installs
        // into it.
        QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
        // A child process inherits the test's environment, and this variable is how the script
        // finds the folder. It is set in the constructor so that it holds for both ways of
        // installing.
        qputenv("FAKE_REG_DIR", m_dir.path().toUtf8());
    }

    // Installs the fake as "reg" in a folder on PATH.
    void onPath() const
    {
        install(binDir() + QStringLiteral("/reg"));
        // The fake's folder comes first, so it wins over any other reg. The system folders stay
        // because the script's delete branch calls rm.
        qputenv("PATH", (binDir() + QStringLiteral(":/usr/bin:/bin")).toUtf8());
    }
    // Leaves "reg" off PATH and installs the fake where SystemRoot points. The folder's
    // name is taken literally by the logic, so the fake sits at <root>\System32\reg.exe.
    QString underSystemRoot() const
    {
        const QString root = m_dir.path() + QStringLiteral("/Windows");
        // A backslash is an ordinary character in a Unix file name, so with m_dir at /tmp/x this
        // makes one file named "Windows\System32\reg.exe" directly in /tmp/x, and no folder has to
        // be created for it.
        install(root + QStringLiteral("\\System32\\reg.exe"));
        // The lookup on PATH has to fail here, or SystemRoot would not be consulted.
        qputenv("PATH", "/usr/bin:/bin");
        qputenv("SystemRoot", root.toUtf8());
        return root;
    }

    // The newline matches the one the script's add writes, so value() can cut exactly one
    // character whichever of the two wrote the file.
    void setValue(const QString &data) const { write(QStringLiteral("value"), data.toUtf8() + '\n'); }
    void failAdds() const { write(QStringLiteral("add_fails"), "1"); }
    // Tells a missing value from one with empty data; value() gives an empty string for both.
    bool hasValue() const { return QFile::exists(m_dir.filePath(QStringLiteral("value"))); }
    QString value() const
    {
        QFile f(m_dir.filePath(QStringLiteral("value")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).chopped(1) : QString();
    }

    // Rebuilds the calls by starting a new entry at each CALL line and adding the ARG lines that
    // follow to the latest one. A missing log gives an empty list, which is how tests see that reg
    // did not run at all.
    QList<Call> calls() const
    {
        QList<Call> calls;
        QFile f(m_dir.filePath(QStringLiteral("calls.log")));
        if (!f.open(QIODevice::ReadOnly))
            return calls;
        // The log ends with a newline, so the last piece is empty; it matches neither prefix and
        // is passed over, as would be the second line of an argument holding a line break.
        for (const QByteArray &raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            if (line.startsWith(QLatin1String("CALL ")))
                calls.append({line.mid(5), {}});
            else if (line.startsWith(QLatin1String("ARG ")) && !calls.isEmpty())
                calls.last().args << line.mid(4);
        }
        return calls;
    }
    // The first argument of each call in order, which is enough to check which commands ran.
    // value(0) gives an empty string for a call without arguments instead of reading past the end.
    QStringList verbs() const
    {
        QStringList v;
        for (const Call &c : calls())
            v << c.args.value(0);
        return v;
    }

private:
    QString binDir() const { return m_dir.path() + QStringLiteral("/bin"); }
    // The helpers that write files return void because QVERIFY leaves a function with a plain
    // return when it fails.
    void install(const QString &path) const
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kFakeReg);
        f.close();
        // A newly created file has no execute bit, and without it the script could not be started
        // as a program.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir m_dir;
};

// Turns the std::string lists of regautostart into the type that calls() returns, taking the text
// as UTF-8, so the two compare directly.
QStringList regArgs(std::vector<std::string> list)
{
    QStringList out;
    for (const auto &s : list)
        out << QString::fromStdString(s);
    return out;
}

// Reads an Exec line back the way a desktop does: the value's escapes first, then the
// quoted argument.
QString execProgram(const QByteArray &entry)
{
    // If several lines start with Exec=, the last one wins. TryExec= does not match, since the
    // test is on the start of the line.
    QString exec;
    for (const QByteArray &line : entry.split('\n'))
        if (line.startsWith("Exec="))
            exec = QString::fromUtf8(line.mid(5));
    // First pass: a backslash and the character after it become that character. The path c\d
    // stands in the file as c\\\\d; this pass leaves c\\d, and the loop over the quoted argument
    // below turns that into c\d. An escape such as \s would come out as a plain s.
    QString value;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] == u'\\' && i + 1 < exec.size())
            value += exec[++i];
        else
            value += exec[i];
    }
    // A percent sign starts a field code in an Exec line, so a literal one is written twice.
    value.replace(QStringLiteral("%%"), QStringLiteral("%"));
    // The text comes back marked instead of as an empty string, so a failed comparison shows what
    // the entry held.
    if (!value.startsWith(u'"') || !value.endsWith(u'"'))
        return QStringLiteral("<not quoted: %1>").arg(value);
    QString program;
    // Runs between the two quotes. When a backslash is skipped, i can at most reach the closing
    // quote, so the index stays within the string.
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == u'\\')
            ++i;
        program += value[i];
    }
    return program;
}

} // namespace

// Every test acts through the static functions of AutoStartService, so the backend and the console
// sink are process-wide state: init() and cleanup() reset them around each test, and the test sets
// the backend it needs. m_console gathers the lines the service prints, which count as part of the
// expected result.
class TestAutoStart : public QObject
{
    Q_OBJECT

    QStringList m_console;
    // Makes the reg backend current with a runner that starts real processes, so the script runs
    // as reg would. The lambda keeps its own copy of the path, since the backend outlives this
    // call.
    std::shared_ptr<RegAutoStart> useReg(const QString &exePath)
    {
        auto backend = std::make_shared<RegAutoStart>(std::make_shared<QtProcessRunner>(),
                                                      [exePath] { return exePath; });
        AutoStartService::setBackend(backend);
        return backend;
    }

private slots:
    // SystemRoot is cleared because underSystemRoot() sets it for the whole process, and
    // regCannotStart() needs it absent.
    void init()
    {
        m_console.clear();
        AutoStartService::setConsoleSink([this](const QString &line) { m_console << line; });
        qunsetenv("SystemRoot");
    }
    void cleanup() { AutoStartService::setBackend(nullptr); }

    // Pins the exact order of the arguments, which the fake relies on too: counted from 1, the
    // value's name is the 4th and the data the 8th. The quotes around the path are added by
    // addArguments(), as the input has none.
    void argumentLists()
    {
        const QString key = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
        QCOMPARE(regArgs(regautostart::queryArguments()),
                 QStringList({"query", key, "/v", "CorvaneZudavoviz"}));
        QCOMPARE(regArgs(regautostart::addArguments("C:\\Program Files\\Q\\quizmoor.exe")),
                 QStringList({"add", key, "/v", "CorvaneZudavoviz", "/t", "REG_SZ", "/d",
                              "\"C:\\Program Files\\Q\\quizmoor.exe\"", "/f"}));
        QCOMPARE(regArgs(regautostart::deleteArguments()),
                 QStringList({"delete", key, "/v", "CorvaneZudavoviz", "/f"}));
    }

    // Which reg commands run, what they answer and what the value holds afterwards.
    void regTable_data()
    {
        QTest::addColumn<QString>("operation"); // ensure / set
        QTest::addColumn<bool>("desired");
        QTest::addColumn<QString>("before");    // stored data, "" = no value
        QTest::addColumn<bool>("addFails");
        QTest::addColumn<QStringList>("verbs");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("after");

        const QString exe = QStringLiteral("/opt/new place/quizmoor");
        // The stored data includes the quote characters, which keep a path with a space together
        // when the value is run as a command line.
        const QString quoted = '"' + exe + '"';
        QTest::newRow("ensure off, absent: query only") << "ensure" << false << "" << false
                                                        << QStringList{"query"} << true << "";
        QTest::newRow("ensure off, present: query, delete, query")
            << "ensure" << false << quoted << false << QStringList{"query", "delete", "query"} << true << "";
        // Turning on writes without asking first, so this row and the two after it expect the same
        // commands whatever was stored before.
        QTest::newRow("ensure on, outdated path rewritten")
            << "ensure" << true << "\"C:\\old\\quizmoor.exe\"" << false << QStringList{"add", "query"} << true
            << quoted;
        QTest::newRow("ensure on, current path still written")
            << "ensure" << true << quoted << false << QStringList{"add", "query"} << true << quoted;
        QTest::newRow("ensure on, absent") << "ensure" << true << "" << false << QStringList{"add", "query"} << true
                                           << quoted;
        QTest::newRow("set off, absent: delete fails, still true")
            << "set" << false << "" << false << QStringList{"delete", "query"} << true << "";
        QTest::newRow("set on, add exits 1: no re-query")
            << "set" << true << "" << true << QStringList{"add"} << false << "";
        // The desired column has no effect in this row, as isEnabled() takes no argument. The
        // check is on the presence of a value, not on what it points to.
        QTest::newRow("another program's value counts as enabled")
            << "isEnabled" << true << "\"C:\\other\\tool.exe\"" << false << QStringList{"query"} << true
            << "\"C:\\other\\tool.exe\"";
    }
    void regTable()
    {
        QFETCH(QString, operation);
        QFETCH(bool, desired);
        QFETCH(QString, before);
        QFETCH(bool, addFails);
        QFETCH(QStringList, verbs);
        QFETCH(bool, answer);
        QFETCH(QString, after);

        // A new folder for each row, so the value and the log start out empty.
        FakeReg reg;
        reg.onPath();
        // An empty string in the table means no value at all. Writing it would create the file,
        // and the script would then report a value with empty data.
        if (!before.isEmpty())
            reg.setValue(before);
        if (addFails)
            reg.failAdds();
        useReg(QStringLiteral("/opt/new place/quizmoor"));

        bool result = false;
        if (operation == QLatin1String("ensure"))
            result = QCoro::waitFor(AutoStartService::ensureApplied(desired));
        else if (operation == QLatin1String("set"))
            result = QCoro::waitFor(AutoStartService::setEnabled(desired));
        else
            result = QCoro::waitFor(AutoStartService::isEnabled());

        QCOMPARE(reg.verbs(), verbs);
        QCOMPARE(result, answer);
        QCOMPARE(reg.hasValue() ? reg.value() : QString(), after);
        // The console line ends with what the script wrote to its error stream, so this also shows
        // that reg's own message is passed on. The other rows print nothing, even where delete
        // exits with 1.
        if (addFails)
            QCOMPARE(m_console, QStringList{"[AutoStart] 写入注册表失败: ERROR: Access is denied."});
        else
            QCOMPARE(m_console, QStringList{});
        // Shows that the copy found through PATH ran, not one reached by way of SystemRoot.
        for (const Call &c : reg.calls())
            QVERIFY2(c.program.endsWith(QLatin1String("/bin/reg")), qPrintable(c.program));
    }

    // The data argument keeps its quote characters and reaches reg as one argument.
    void quotedPathWithSpaces()
    {
        FakeReg reg;
        reg.onPath();
        const QString exe = QStringLiteral("/home/kiosk/Quiz Station 答题/quizmoor");
        useReg(exe);
        QVERIFY(QCoro::waitFor(AutoStartService::setEnabled(true)));
        const Call add = reg.calls().first();
        // A path split at one of its spaces would give more than 9 arguments.
        QCOMPARE(add.args.size(), 9);
        QCOMPARE(add.args.at(7), '"' + exe + '"');
        QCOMPARE(reg.value(), '"' + exe + '"');
    }

    void systemRootFallback()
    {
        FakeReg reg;
        const QString root = reg.underSystemRoot();
        // With a value present, turning off takes all three steps, query, delete and query, so
        // each of them is seen to use the fallback program.
        reg.setValue(QStringLiteral("\"x\""));
        useReg(QStringLiteral("/opt/q/quizmoor"));
        QVERIFY(QCoro::waitFor(AutoStartService::ensureApplied(false)));
        const QList<Call> calls = reg.calls();
        QCOMPARE(calls.size(), 3);
        for (const Call &c : calls)
            QCOMPARE(c.program, root + QStringLiteral("\\System32\\reg.exe"));
        QCOMPARE(calls.first().args, regArgs(regautostart::queryArguments()));
        QVERIFY(!reg.hasValue());
    }

    // No reg on PATH and no usable SystemRoot: every operation answers false with its line.
    void regCannotStart()
    {
        // Nothing is installed here; the object only supplies an empty folder, so that the empty
        // log at the end means something.
        FakeReg reg;
        qputenv("PATH", "/usr/bin:/bin");
        useReg(QStringLiteral("/opt/q/quizmoor"));
        QVERIFY(!QCoro::waitFor(AutoStartService::setEnabled(true)));
        QVERIFY(!QCoro::waitFor(AutoStartService::isEnabled()));
        // Off wanted but the state cannot even be read: not reported as matching.
        QVERIFY(!QCoro::waitFor(AutoStartService::ensureApplied(false)));
        // One line for each operation: a failed start ends the operation, so setEnabled() adds no
        // second line from a query afterwards.
        QCOMPARE(m_console.size(), 3);
        QVERIFY(m_console[0].startsWith(QStringLiteral("[AutoStart] 设置开机自启失败: ")));
        QVERIFY(m_console[1].startsWith(QStringLiteral("[AutoStart] 读取开机自启状态失败: ")));
        QVERIFY(m_console[2].startsWith(QStringLiteral("[AutoStart] 读取开机自启状态失败: ")));
        QVERIFY(reg.calls().isEmpty());
    }

    // reg is on PATH and would work, so the empty log shows that an empty program path is refused
    // before any process starts.
    void noExecutablePath()
    {
        FakeReg reg;
        reg.onPath();
        useReg(QString());
        QVERIFY(!QCoro::waitFor(AutoStartService::ensureApplied(true)));
        QVERIFY(reg.calls().isEmpty());
        QCOMPARE(m_console, QStringList{"[AutoStart] 取不到当前程序路径，无法设置开机自启"});
    }

    void xdgRoundTrip_data()
    {
        QTest::addColumn<QString>("exe");
        QTest::newRow("plain") << QStringLiteral("/opt/quizmoor/quizmoor");
        QTest::newRow("spaces and CJK") << QStringLiteral("/home/k/答题 站/quizmoor");
        // These are the characters that need care in an Exec line: the first four are escaped
        // inside a quoted argument, and the percent sign is doubled.
        QTest::newRow("quote, dollar, backtick, backslash, percent")
            << QStringLiteral("/tmp/a \"b\" $HOME `x` c\\d 100%/quizmoor");
    }
    void xdgRoundTrip()
    {
        QFETCH(QString, exe);
        QTemporaryDir config;
        // The backend takes its configuration folder as an argument, so the entry lands in the
        // temporary folder and not in the home's own.
        auto backend = std::make_shared<XdgAutoStart>(config.path(), [exe] { return exe; });
        AutoStartService::setBackend(backend);
        const QString entry = config.path() + QStringLiteral("/autostart/CorvaneZudavoviz.desktop");
        QCOMPARE(backend->entryPath(), entry);

        QVERIFY(!QCoro::waitFor(AutoStartService::isEnabled()));
        QVERIFY(QCoro::waitFor(AutoStartService::ensureApplied(false))); // absent stays absent
        QVERIFY(!QFile::exists(entry));

        QVERIFY(QCoro::waitFor(AutoStartService::ensureApplied(true)));
        QFile f(entry);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        f.close();
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(text.contains("\nType=Application\n"));
        QCOMPARE(execProgram(text), exe);
        // TryExec names the same file, so desktops skip the entry once it is gone.
        const qsizetype tryExec = text.indexOf("\nTryExec=");
        QVERIFY(tryExec > 0);
        // tryExec is the position of the newline before the key, and "\nTryExec=" is 9 characters
        // long, so the value starts at tryExec + 9 and runs up to the next newline.
        const QByteArray tryValue = text.mid(tryExec + 9, text.indexOf('\n', tryExec + 1) - tryExec - 9);
        // TryExec holds a bare path, with no quotes and no field codes. One level of backslash
        // escaping is all there is to undo, unlike in Exec.
        QCOMPARE(QString::fromUtf8(tryValue).replace(QStringLiteral("\\\\"), QStringLiteral("\\")), exe);
        QVERIFY(QCoro::waitFor(AutoStartService::isEnabled()));

        // Rewritten every time: a stale entry gets the current path back.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nExec=/old/place\n");
        f.close();
        QVERIFY(QCoro::waitFor(AutoStartService::ensureApplied(true)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(execProgram(f.readAll()), exe);
        f.close();

        QVERIFY(QCoro::waitFor(AutoStartService::setEnabled(false)));
        QVERIFY(!QFile::exists(entry));
        // Turning off what is already off is a success and prints nothing, as the empty console
        // below confirms.
        QVERIFY(QCoro::waitFor(AutoStartService::setEnabled(false)));
        QCOMPARE(m_console, QStringList{});
    }

    // The package's launcher names itself: the entry starts it, not the program behind it.
    void xdgEntryNamesTheLauncher()
    {
        QTemporaryDir dir;
        const QString launcher = dir.path() + QStringLiteral("/bin/quizmoor");
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/bin")));
        QFile f(launcher);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        qputenv("QUIZMOOR_LAUNCHER", launcher.toUtf8());
        // The launcher exists but cannot be executed yet, so its path must not be taken. If the
        // permissions could not be set, the check passes without saying anything.
        QVERIFY(!f.setPermissions(QFileDevice::ReadOwner) || XdgAutoStart::launcherPath() != launcher);
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QCOMPARE(XdgAutoStart::launcherPath(), launcher);
        // A relative path would depend on the folder the desktop starts programs from, so the
        // running program's own path is used instead.
        qputenv("QUIZMOOR_LAUNCHER", "relative/quizmoor");
        QCOMPARE(XdgAutoStart::launcherPath(), AutoStartService::executablePath());
        qunsetenv("QUIZMOOR_LAUNCHER");
    }

    // Written as it is, the line break would end the Exec line and let the rest of the path stand
    // as a second key of the entry. The path is refused before a file appears.
    void xdgRefusesAPathWithALineBreak()
    {
        QTemporaryDir config;
        AutoStartService::setBackend(
            std::make_shared<XdgAutoStart>(config.path(), [] { return QStringLiteral("/tmp/a\nExec=evil"); }));
        QVERIFY(!QCoro::waitFor(AutoStartService::setEnabled(true)));
        QVERIFY(!QFile::exists(config.path() + QStringLiteral("/autostart/CorvaneZudavoviz.desktop")));
        QCOMPARE(m_console.size(), 1);
        QVERIFY(m_console[0].startsWith(QStringLiteral("[AutoStart] 写入开机自启项失败: ")));
    }

    // Without a backend set, the platform's own is used: here the entry in the test home.
    void defaultBackendIsTheXdgEntry()
    {
        AutoStartService::setBackend(nullptr);
        QVERIFY(dynamic_cast<XdgAutoStart *>(AutoStartService::backend().get()));
        QVERIFY(QCoro::waitFor(AutoStartService::ensureApplied(true)));
        QVERIFY(QFile::exists(QDir::homePath() + QStringLiteral("/.config/autostart/CorvaneZudavoviz.desktop")));
    }
};

QUIZMOOR_TEST_MAIN(TestAutoStart)
#include "tst_autostart.moc"
