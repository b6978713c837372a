// The console's settings tabs through SettingLogic with fake seams: the number fields
// (accepted, rolled back with the caret at the end, saved, pushed), the random and
// start-with-the-system switches, the background and title, the saver pictures (copy
// names, skipped and failed copies, deletion) and the PIN change.

#include "consoletesting.h"

#include "bank/questiondbservice.h"
#include "console/pictures/picturecopies.h"
#include "console/pictures/picturethumbs.h"
#include "console/shell/settinglogic.h"
#include "core/controllerregistry.h"
#include "core/settingkeys.h"
#include "core/sputil.h"
#include "design/backdropimages.h"
#include "lock/pinrecord.h"
#include "testhome.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString documentsFolder(const QString &name)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
}

// Opening for writing truncates an existing file, so a name used again holds just the new content.
// A short write counts as failure, not only a failed open.
bool writeFile(const QString &path, const QByteArray &content = QByteArrayLiteral("picture"))
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The text is compared with the PIN in force at the moment of the call, so a test has to wait for
// the message about a change before it asks.
bool pinMatches(const QString &text)
{
    return PinRecord::check(text).result();
}

// A missing file and an empty one both give an empty array. Compare with non-empty content where
// the difference matters.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A PNG that declares width × height (8-bit RGBA) but carries a single row: decoding it
// at full size would need width × height × 4 bytes.
QByteArray pngDeclaring(quint32 width, quint32 height)
{
    // The CRC-32 that PNG puts at the end of each chunk, worked out bit by bit. The term 0u - (crc
    // & 1u) is all ones when the lowest bit is set and 0 otherwise, so the polynomial is applied
    // only in the first case, without a branch.
    const auto crc32 = [](const QByteArray &bytes) {
        quint32 crc = 0xFFFFFFFFu;
        for (const char c : bytes) {
            crc ^= quint8(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    // PNG stores its numbers with the highest byte first, whatever the machine's own order: 20000
    // is 0x4E20 and becomes the bytes 00 00 4E 20.
    const auto be32 = [](quint32 v) {
        const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    // A chunk is length, type, data and checksum. The length counts the data alone, while the
    // checksum covers type and data; mixing these up would get the picture refused for a broken
    // chunk rather than for its size.
    const auto chunk = [&](const QByteArray &type, const QByteArray &data) {
        return be32(quint32(data.size())) + type + data + be32(crc32(type + data));
    };
    QByteArray header = be32(width) + be32(height);
    // The explicit length is needed because the literal contains zero bytes, at the first of which
    // a plain conversion would stop. With width and height the header has the 13 bytes PNG asks
    // for.
    header += QByteArray("\x08\x06\x00\x00\x00", 5);
    // One filter byte, then 4 bytes per pixel: 80001 bytes for a width of 20000. The zeros
    // compress to very little, so the file stays small however large a picture it declares.
    const QByteArray row(1 + 4 * qsizetype(width), '\0');
    const QByteArray zlibStream = qCompress(row).mid(4); // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlibStream)
        + chunk("IEND", QByteArray());
}

// A small real picture (PNG) that carries tag in a text chunk, so copies of different
// sources can be told apart by their bytes.
QByteArray pictureBytes(const QString &tag)
{
    // The same tag gives the same bytes on each call, so a test can check a copy against a fresh
    // pictureBytes() of its tag without keeping the source.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(0x2E64F0));
    image.setText(QStringLiteral("tag"), tag);
    QByteArray bytes;
    // The buffer writes straight into bytes and does not own it, so bytes has to be declared first
    // and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs the event loop while it waits, since the results arrive through it, and gives up after 5
// seconds. The count is the total since the spy was made, so a test's second message is awaited
// with 2, not with 1. More messages than asked for also pass; check count() where the exact number
// matters.
bool waitForSnacks(const SnackSpy &snacks, qsizetype count)
{
    return QTest::qWaitFor([&] { return snacks.count() >= count; }, 5000);
}

} // namespace

// Most tests follow one path: set the picker's or the startup service's answer, call SettingLogic
// as the page would, wait for the message, then compare the state object, the saved settings and
// what the home screen received. Waiting first is essential, because copying, hashing and the
// startup entry finish after the call has returned.
class TestSettingTabs : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dbDir;
    // Not emptied between tests, unlike the settings and the documents folders. A name that stands
    // for a vanished file, such as gone.jpg or vanished.jpg, must therefore not be written by
    // another test.
    QTemporaryDir m_sources;

    // A picked file holding a real picture tagged with tag.
    QString source(const QString &name, const QString &tag = QStringLiteral("picture"))
    {
        // The content is a PNG whatever extension the name has, so a source called photo.jpg or
        // just photo still decodes as a picture.
        return rawSource(name, pictureBytes(tag));
    }
    // A picked file holding exactly content.
    QString rawSource(const QString &name, const QByteArray &content)
    {
        const QString path = m_sources.filePath(name);
        writeFile(path, content);
        return path;
    }

private slots:
    void initTestCase()
    {
        // An empty text means success. The database stays open for the whole class; the folder
        // goes away with the test object.
        const QString failure = QCoro::waitFor(QuestionDbService::init(m_dbDir.path()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Gives each test, and each row of a data table, unset settings, an empty registry and no
    // copied pictures. The defaults that the tests name, such as a pass rate of 60, hold only
    // because of this.
    void init()
    {
        dropTestSettings();
        openTestSettings();
        ControllerRegistry::instance().clear();
        for (const QString &folder : {QStringLiteral("backgrounds"), QStringLiteral("screensavers")}) {
            QDir(documentsFolder(folder)).removeRecursively();
            // Some tests put a plain file where the folder belongs, to make copying fail.
            // removeRecursively() works on a folder, so such a file has to be removed separately
            // or it would break the copies of the next test.
            QFile::remove(documentsFolder(folder));
        }
    }

    // ---- Quiz rules --------------------------------------------------------------------

    void numberFields_data()
    {
        // The shown and the accepted text are separate columns because they may differ: an emptied
        // field stays empty while the accepted text remains 60.
        QTest::addColumn<QString>("field"); // rate, num, duration
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");    // the field afterwards
        QTest::addColumn<QString>("accepted"); // the accepted text afterwards
        QTest::addColumn<qint64>("stored");    // -1: nothing stored
        // The fields start at the defaults: 60, 10 and 10.
        QTest::newRow("rate 101 rolls back") << "rate" << "101" << "60" << "60" << qint64(-1);
        // The rows stand on both sides of the limits: 1 and 100 are accepted for the rate, 0 and
        // 101 are not; 999 questions pass and 1000 do not; 180 passes as duration and 181 does
        // not.
        QTest::newRow("rate 100") << "rate" << "100" << "100" << "100" << qint64(100);
        QTest::newRow("rate 1") << "rate" << "1" << "1" << "1" << qint64(1);
        QTest::newRow("rate 0 restores") << "rate" << "0" << "60" << "60" << qint64(-1);
        QTest::newRow("rate 000 restores") << "rate" << "000" << "60" << "60" << qint64(-1);
        QTest::newRow("rate empty") << "rate" << "" << "" << "60" << qint64(-1);
        // Leading zeros are kept in the field, so that typing is not disturbed, but the number 7
        // is what gets stored.
        QTest::newRow("num 007") << "num" << "007" << "007" << "007" << qint64(7);
        QTest::newRow("num 999") << "num" << "999" << "999" << "999" << qint64(999);
        QTest::newRow("num 1000") << "num" << "1000" << "10" << "10" << qint64(-1);
        QTest::newRow("num not digits") << "num" << "1a" << "10" << "10" << qint64(-1);
        QTest::newRow("duration 181") << "duration" << "181" << "10" << "10" << qint64(-1);
        QTest::newRow("duration 180") << "duration" << "180" << "180" << "180" << qint64(180);
    }
    void numberFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, accepted);
        QFETCH(qint64, stored);
        ConsoleFixture f;
        SettingLogic &l = *f.logic;
        TextController *controller = field == "rate" ? l.passRateController()
            : field == "num"                         ? l.numQuestionsController()
                                                     : l.quizDurationController();
        // The view writes the edit with the caret where the typing left it.
        controller->setText(typed);
        // Puts the caret at the start on purpose. If it already stood at the end, the last check
        // could not tell whether a rollback had moved it there.
        controller->setCursorPosition(0);
        if (field == "rate")
            l.updatePassRate(typed);
        else if (field == "num")
            l.updateNumQuestions(typed);
        else
            l.updateQuizDuration(typed);

        QCOMPARE(controller->text(), shown);
        const QString acceptedNow = field == "rate" ? l.passRate() : field == "num" ? l.numQuestions() : l.quizDuration();
        QCOMPARE(acceptedNow, accepted);
        const std::optional<qint64> saved = field == "rate" ? SpUtil::getPassRate()
            : field == "num"                                ? SpUtil::getNumQuestions()
                                                            : SpUtil::getQuizDuration();
        // An unset value becomes -1, which none of the fields accepts, so "nothing stored" cannot
        // be mistaken for a stored number.
        QCOMPARE(saved.value_or(-1), stored);
        if (shown != typed) // rolled back: the caret stands after the last character
            QCOMPARE(controller->cursorPosition(), int(shown.size()));
    }

    // Typing 101 passes through 1 and 10, and both are accepted on the way. The rollback must
    // therefore lead to 10, not to the default 60 or to the value the field had before typing
    // began.
    void rollbackGoesToTheLastAcceptedText()
    {
        ConsoleFixture f;
        SettingLogic &l = *f.logic;
        TextController *rate = l.passRateController();
        for (const QString &text : {QStringLiteral("1"), QStringLiteral("10")}) {
            rate->setText(text);
            l.updatePassRate(text);
        }
        rate->setText(QStringLiteral("101"));
        l.updatePassRate(QStringLiteral("101"));
        QCOMPARE(rate->text(), QStringLiteral("10"));
        QCOMPARE(rate->cursorPosition(), 2);
        QCOMPARE(SpUtil::getPassRate(), qint64(10));

        // An emptied field, then 0: the accepted text comes back.
        rate->setText(QString());
        // Emptying the field stores nothing and leaves 10 in force, which is the text that the
        // following 0 falls back to.
        l.updatePassRate(QString());
        QCOMPARE(SpUtil::getPassRate(), qint64(10));
        rate->setText(QStringLiteral("0"));
        l.updatePassRate(QStringLiteral("0"));
        QCOMPARE(rate->text(), QStringLiteral("10"));
        QCOMPARE(rate->cursorPosition(), 2);
    }

    // The home screen is registered after the console was made, so it has to be looked up at each
    // push; a pointer taken when the console opened would miss it.
    void passRateAndCountArePushedToALiveHomeOnly()
    {
        ConsoleFixture f(ConsoleFixture::registryHome);
        SettingLogic &l = *f.logic;
        // No home controller registered: nothing is pushed, nothing breaks.
        l.updatePassRate(QStringLiteral("75"));
        QCOMPARE(SpUtil::getPassRate(), qint64(75));

        FakeHome *home = FakeHome::registerLive();
        QVERIFY(home);
        // Rate and question count travel together: changing the rate to 80 also sends the current
        // count, the default 10, and changing the count sends the 80 again.
        l.updatePassRate(QStringLiteral("80"));
        QCOMPARE(home->passRate, qint64(80));
        QCOMPARE(home->numQuestions, qint64(10));
        QVERIFY(home->totals.isEmpty()); // the bank size is not sent from here
        l.updateNumQuestions(QStringLiteral("007"));
        QCOMPARE(home->numQuestions, qint64(7));
        QCOMPARE(home->passRate, qint64(80));

        // Remembers the number of pushes, so that the next three changes can be shown to add none:
        // the duration and the random switch are only saved, and a refused count of 0 is neither
        // saved nor sent.
        const int pushes = home->configPushes;
        l.updateQuizDuration(QStringLiteral("30"));
        l.updateNumQuestions(QStringLiteral("0")); // rolled back: not pushed
        l.toggleRandom(true);
        QCOMPARE(home->configPushes, pushes);
        QCOMPARE(SpUtil::getQuizDuration(), qint64(30));
        QCOMPARE(SpUtil::getRandomOrNot(), true);
        QCOMPARE(l.isRandom(), true);
    }

    void syncButtonOnlySaysSo()
    {
        ConsoleFixture f;
        SnackSpy snacks;
        f.logic->onSyncConfig();
        QCOMPARE(snacks.lastTitle(), QStringLiteral("同步成功"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("当前配置已应用到客户端"));
        QCOMPARE(snacks.last().value("top").toBool(), false);
        QCOMPARE(snacks.lastBackground(), QColor(0x12A150));
        // The getter returns an optional, so this asks whether a rate was stored at all, not
        // whether it is 0. The button leaves the settings untouched.
        QVERIFY(!SpUtil::getPassRate());
    }

    // The note under the switch names where the entry really is on this system.
    void startupHintNamesWhereTheEntryIs()
    {
        // The ending shared by the hints; the part before it depends on the kind of backend set.
        const QString rest = QStringLiteral("，无需管理员权限；移动或升级程序后会自动修正路径");
        AutoStartService::setBackend(std::make_shared<RegAutoStart>(nullptr));
        QCOMPARE(SettingLogic::startupHint(), QStringLiteral("已写入当前用户启动项（注册表 HKCU\\...\\Run）") + rest);
        // A folder below the user's home is shortened to ~, whereas the one under /etc/xdg further
        // down has to appear in full.
        AutoStartService::setBackend(std::make_shared<XdgAutoStart>(QDir::homePath() + QStringLiteral("/.config")));
        QCOMPARE(SettingLogic::startupHint(),
                 QStringLiteral("已写入当前用户启动项（自动启动文件夹 ~/.config/autostart/CorvaneZudavoviz.desktop）") + rest);
        AutoStartService::setBackend(std::make_shared<XdgAutoStart>(QStringLiteral("/etc/xdg")));
        QVERIFY(SettingLogic::startupHint().contains(QStringLiteral("/etc/xdg/autostart/CorvaneZudavoviz.desktop")));
        // This backend has no place to name, so the hint leaves out the brackets altogether.
        AutoStartService::setBackend(std::make_shared<MemoryAutoStart>());
        QCOMPARE(SettingLogic::startupHint(), QStringLiteral("已写入当前用户启动项") + rest);
        // The backend is set through a static call and would outlast this test, so it is taken out
        // again.
        AutoStartService::setBackend(nullptr);
    }

    void startOnBootMovesAtOnceAndRollsBackOnFailure()
    {
        ConsoleFixture f;
        SettingLogic &l = *f.logic;
        // Holds each request back until answerNext() is called, so the test can look at the state
        // between the click and the system's answer.
        f.autoStart->setAnswerAtOnce(false);
        SnackSpy snacks;

        l.toggleStartOnBoot(false);
        QCOMPARE(l.isStartOnBoot(), false); // before the system answered
        QVERIFY(f.autoStart->answerNext(false));
        QCOMPARE(f.autoStart->calls(), QList<bool>{false});
        QVERIFY(waitForSnacks(snacks, 1));
        // The switch moved at once in expectation of success; after the failure it has to return
        // to its earlier position, on.
        QCOMPARE(l.isStartOnBoot(), true);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("设置失败"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("无法写入系统开机启动项，请检查权限后重试"));
        QCOMPARE(snacks.lastBackground(), QColor(0xDC3545));
        QVERIFY(!SpUtil::getIsStartOnBoot()); // nothing saved

        l.toggleStartOnBoot(false);
        // Waits until the request has reached the service and is unanswered. The check that
        // follows then proves that saving waits for the answer, not merely that it has not run
        // yet.
        QVERIFY(QTest::qWaitFor([&] { return f.autoStart->pendingCount() == 1; }, 5000));
        QVERIFY(!SpUtil::getIsStartOnBoot()); // saved only after success
        QVERIFY(f.autoStart->answerNext(true));
        QVERIFY(waitForSnacks(snacks, 2));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("已关闭"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("重启设备后不再自动启动"));
        QCOMPARE(snacks.lastBackground(), QColor(0x16191F));
        QCOMPARE(SpUtil::getIsStartOnBoot(), false);
        QCOMPARE(l.isStartOnBoot(), false);

        l.toggleStartOnBoot(true);
        QVERIFY(f.autoStart->answerNext(true));
        QVERIFY(waitForSnacks(snacks, 3));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("已开启"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("重启设备后将自动启动答题系统"));
        QCOMPARE(snacks.lastBackground(), QColor(0x12A150));
        QCOMPARE(SpUtil::getIsStartOnBoot(), true);
        // The service was asked to switch, not merely to re-apply.
        QCOMPARE(f.autoStart->calls(), (QList<bool>{false, false, true}));

        // The same value again does nothing.
        l.toggleStartOnBoot(true);
        // Gives a wrongly sent fourth request time to arrive before the calls are counted.
        QTest::qWait(20);
        QCOMPARE(f.autoStart->calls().size(), 3);
        QCOMPARE(f.autoStart->pendingCount(), 0);
    }

    // The console is closed and destroyed with the request unanswered. The setting must still be
    // saved and the message shown, or the stored value would differ from what the system now does.
    void startOnBootAnswerAfterTheConsoleWasLeft()
    {
        SnackSpy snacks;
        ConsoleFixture f;
        f.autoStart->setAnswerAtOnce(false);
        f.logic->toggleStartOnBoot(false);
        QVERIFY(QTest::qWaitFor([&] { return f.autoStart->pendingCount() == 1; }, 5000));
        f.logic->onClose();
        // Destroys the state object only. The fixture stays, because its fake service still has to
        // give the answer.
        f.logic.reset();
        QVERIFY(f.autoStart->answerNext(true));
        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("已关闭"));
        QCOMPARE(SpUtil::getIsStartOnBoot(), false);
    }

    // ---- Appearance --------------------------------------------------------------------

    void builtInBackgroundIsSavedAnnouncedAndPushed()
    {
        // A built-in picture is stored by its asset path and not copied to the documents folder,
        // and the home screen is told once for each choice.
        ConsoleFixture f;
        SnackSpy snacks;
        for (int round = 1; round <= 2; ++round) { // the current tile again: saved and said again
            f.logic->updateBackground(QStringLiteral("assets/images/3.jpg"));
            QCOMPARE(f.logic->currentBG(), QStringLiteral("assets/images/3.jpg"));
            QCOMPARE(SpUtil::getCurrentBG(), QStringLiteral("assets/images/3.jpg"));
            QCOMPARE(snacks.count(), round);
            QCOMPARE(snacks.lastTitle(), QStringLiteral("设置成功"));
            QCOMPARE(snacks.lastMessage(), QStringLiteral("答题背景已更新"));
            QCOMPARE(f.home.bgUpdates, round);
        }
    }

    void uploadedBackgroundKeepsTheExtensionCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        // The extension starts at the last dot and keeps its case: a.b.png gives .png and
        // photo.PNG gives .PNG. A name whose only dot comes first, like .hidden, has none.
        QTest::newRow("upper case") << "photo.PNG" << ".PNG";
        QTest::newRow("lower case") << "photo.jpg" << ".jpg";
        QTest::newRow("none") << "photo" << "";
        QTest::newRow("spaces and Chinese") << "我的 照片 1.Jpeg" << ".Jpeg";
        QTest::newRow("two dots") << "a.b.png" << ".png";
        QTest::newRow("dot file") << ".hidden" << "";
    }
    void uploadedBackgroundKeepsTheExtensionCase()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        ConsoleFixture f;
        SnackSpy snacks;
        f.picker->answer = {source(name, "bytes of " + name)};
        // The time is taken before and after the upload, as the number in the copy's name must be
        // a millisecond stamp between the two.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        f.logic->pickAndSaveImage();
        QVERIFY(waitForSnacks(snacks, 1));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QCOMPARE(snacks.lastTitle(), QStringLiteral("成功"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("背景图片已更新"));

        const QString path = f.logic->currentBG();
        QCOMPARE(QFileInfo(path).absolutePath(), documentsFolder(QStringLiteral("backgrounds")));
        // The extension is escaped because its dot would otherwise match any character. With both
        // ends anchored, an empty extension demands that the name ends right after the digits.
        const QRegularExpression pattern(QStringLiteral("^bg_(\\d+)") + QRegularExpression::escape(extension) + "$");
        const auto match = pattern.match(QFileInfo(path).fileName());
        QVERIFY2(match.hasMatch(), qPrintable(path));
        QVERIFY(match.captured(1).toLongLong() >= before && match.captured(1).toLongLong() <= after);
        QCOMPARE(readFile(path), pictureBytes("bytes of " + name));
        QCOMPARE(SpUtil::getCurrentBG(), path);
        QCOMPARE(f.home.bgUpdates, 1);
        QCOMPARE(f.picker->requests.size(), 1);
        QCOMPARE(f.picker->requests.first().multiple, false);
    }

    void backgroundPickCancelledOrFailedChangesNothing()
    {
        ConsoleFixture f;
        SnackSpy snacks;
        f.logic->pickAndSaveImage(); // cancelled
        // Nothing announces that a cancelled pick is over, so the test waits a moment to let an
        // unwanted message show up.
        QTest::qWait(50);
        QCOMPARE(snacks.count(), 0);

        // A picked file that is gone by now (a removed drive).
        f.picker->answer = {m_sources.filePath(QStringLiteral("gone.jpg"))};
        f.logic->pickAndSaveImage();
        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("上传失败"));
        QCOMPARE(snacks.lastBackground(), QColor(0xDC3545));

        // The folder cannot be made: a file stands where it should be.
        QVERIFY(QDir(documentsFolder(QStringLiteral("backgrounds"))).removeRecursively());
        QVERIFY(writeFile(documentsFolder(QStringLiteral("backgrounds"))));
        f.picker->answer = {source(QStringLiteral("ok.jpg"))};
        f.logic->pickAndSaveImage();
        QVERIFY(waitForSnacks(snacks, 2));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("上传失败"));

        // After one cancelled and two failed attempts the default picture is still current,
        // nothing is stored and the home screen was not told.
        QCOMPARE(f.logic->currentBG(), QStringLiteral("assets/images/1.jpg"));
        QVERIFY(!SpUtil::getCurrentBG());
        QCOMPARE(f.home.bgUpdates, 0);
    }

    // The fixture uses the registry, since after the console is gone the new background can only
    // reach the home screen that is registered there.
    void backgroundCopiedWhileTheConsoleIsLeftStillApplies()
    {
        ConsoleFixture f(ConsoleFixture::registryHome);
        FakeHome *home = FakeHome::registerLive();
        SnackSpy snacks;
        f.picker->answer = {source(QStringLiteral("late.png"))};
        f.logic->pickAndSaveImage(); // now waiting for the copy
        f.logic->onClose();
        // The state object is destroyed right after the pick started. The rest of the upload must
        // work without it: saving the path, showing the message and telling the home screen.
        f.logic.reset();
        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("成功"));
        QVERIFY(SpUtil::getCurrentBG().value_or(QString()).endsWith(QStringLiteral(".png")));
        QCOMPARE(home->bgUpdates, 1);
    }

    void titleIsTrimmedSavedAndPushed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("spaces around") << "  新的标题 " << "新的标题";
        QTest::newRow("only spaces") << "   " << "";
        QTest::newRow("empty") << "" << "";
    }
    void titleIsTrimmedSavedAndPushed()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        ConsoleFixture f;
        SnackSpy snacks;
        f.logic->titleController()->setText(typed);
        // The title has no value yet, although the field already holds the new text; updateTitle()
        // is what saves it.
        QVERIFY(!SpUtil::getShowTitle()); // typing alone saves nothing
        f.logic->updateTitle();
        // For an empty title the setting must hold an empty string. That differs from an unset
        // value, so clearing the title on purpose is remembered.
        QCOMPARE(SpUtil::getShowTitle(), stored);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("设置成功"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("标题已更新"));
        QCOMPARE(f.home.titleUpdates, 1);
    }

    // ---- Picture copies ----------------------------------------------------------------

    void copiesInOneMillisecondNeverCollide()
    {
        const QString folder = documentsFolder(QStringLiteral("backgrounds"));
        const QString a = source(QStringLiteral("a.jpg"), "first");
        const QString b = source(QStringLiteral("b.jpg"), "second");
        // Stamps later than any this run handed out so far.
        const qint64 t = QDateTime::currentMSecsSinceEpoch() + 1000000000;
        // Both calls are given the same stamp. The first gets exactly t in its name; the second
        // has to find another name, or it would replace the first picture.
        const auto first = PictureCopies::copyInto(folder, QStringLiteral("bg_"), PictureCopies::Naming::single, {a}, t);
        const auto second = PictureCopies::copyInto(folder, QStringLiteral("bg_"), PictureCopies::Naming::single, {b}, t);
        QVERIFY(first.ok && second.ok);
        QCOMPARE(QFileInfo(first.copies.value(0)).fileName(), "bg_" + QString::number(t) + ".jpg");
        QVERIFY(first.copies.value(0) != second.copies.value(0));
        QCOMPARE(readFile(first.copies.value(0)), pictureBytes("first"));
        QCOMPARE(readFile(second.copies.value(0)), pictureBytes("second"));

        // A file left by another run with that stamp is never overwritten either.
        const QString saverFolder = documentsFolder(QStringLiteral("screensavers"));
        QVERIFY(QDir().mkpath(saverFolder));
        const QString older = QDir(saverFolder).filePath("saver_" + QString::number(t) + "_0.png");
        QVERIFY(writeFile(older, "older"));
        const auto third =
            PictureCopies::copyInto(saverFolder, QStringLiteral("saver_"), PictureCopies::Naming::indexed, {a, b}, t);
        QVERIFY(third.ok);
        QCOMPARE(third.copies.size(), 2);
        // The part between the first and second underscore is the stamp. Both copies of one pick
        // share it and differ in the index: _0 for the first, _1 for the second.
        const QString stamp = QFileInfo(third.copies[0]).fileName().section('_', 1, 1);
        QVERIFY(stamp.toLongLong() > t);
        QCOMPARE(QFileInfo(third.copies[1]).fileName(), "saver_" + stamp + "_1.jpg");
        QCOMPARE(readFile(older), "older");
    }

    // Pictures as operators pick them: whatever cannot be shown gives no image (the tile,
    // the home screen and the saver then show their fallback), and nothing is decoded at a
    // size that could exhaust memory.
    void badPicturesGiveNothingGoodOnesShow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("shows");
        QImage small(64, 36, QImage::Format_RGB32);
        small.fill(QColor(0x2E64F0));
        // The block closes the buffer before the bytes are put into the table.
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            small.save(&buffer, "PNG");
        }
        QTest::newRow("not a picture") << "notes.jpg" << QByteArray("not a picture") << false;
        QTest::newRow("0 bytes") << "empty.png" << QByteArray() << false;
        // Full decoding would take 20000 × 20000 × 4 bytes, 1.6 billion, although the file itself
        // is tiny. It has to be refused by its declared size, before the pixels are read.
        QTest::newRow("20000 x 20000") << "huge.png" << pngDeclaring(20000, 20000) << false;
        // An empty name makes the test use a path at which no file was written.
        QTest::newRow("vanished") << "" << QByteArray() << false;
        QTest::newRow("Chinese name with spaces") << "我的 图片 1.png" << png << true;
    }

    void badPicturesGiveNothingGoodOnesShow()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, shows);
        const QString path = name.isEmpty() ? m_sources.filePath(QStringLiteral("gone 已删除.jpg")) : rawSource(name, content);
        // The same file goes through each way a picture is shown: the tile, the saver and the home
        // screen. They must agree on whether it can be shown.
        const QImage thumb = PictureThumbProvider::render(path, QSize(160, 90), 9);
        const QImage saver = BackdropProvider::render(QStringLiteral("saver"), path, QSize(320, 180));
        const QImage whole = BackdropProvider::render(QStringLiteral("home"), path, QSize()); // no size asked
        QCOMPARE(!thumb.isNull(), shows);
        QCOMPARE(!saver.isNull(), shows);
        QCOMPARE(!whole.isNull(), shows);
        if (shows) {
            // The source is only 64 × 36, so it is scaled up: the result has exactly the size
            // asked for, here in the same 16:9 proportion.
            QCOMPARE(thumb.size(), QSize(160, 90));
            QCOMPARE(saver.size(), QSize(320, 180));
        }
    }

    // ---- Screen saver ------------------------------------------------------------------

    void saverTimesAndSwitchAreSavedNotPushed()
    {
        ConsoleFixture f;
        f.logic->toggleScreen(true);
        f.logic->updateScreenBackTime(180);
        f.logic->updateScreenSwitchTime(8);
        QCOMPARE(f.logic->isScreenOpen(), true);
        QCOMPARE(f.logic->screenBackTime(), 180);
        QCOMPARE(f.logic->screenSwitchTime(), 8);
        QCOMPARE(SpUtil::getIsScreenOpen(), true);
        QCOMPARE(SpUtil::getScreenBackTime(), qint64(180));
        QCOMPARE(SpUtil::getScreenSwitchTime(), qint64(8));
        // The saver's switch and times are stored without telling the home screen, unlike its
        // pictures, which are pushed on each change.
        QVERIFY(f.home.saverPushes.isEmpty());

        // Turns each choice into one "label=value" text, so a single comparison covers labels,
        // values and order.
        auto labels = [](const QVariantList &choices) {
            QStringList out;
            for (const QVariant &c : choices)
                out << c.toMap().value("label").toString() + "=" + c.toMap().value("value").toString();
            return out;
        };
        QCOMPARE(labels(SettingLogic::screenBackTimeChoices()),
                 (QStringList{"30 秒=30", "1 分钟=60", "3 分钟=180", "5 分钟=300"}));
        QCOMPARE(labels(SettingLogic::screenSwitchTimeChoices()), (QStringList{"3 秒=3", "5 秒=5", "8 秒=8", "10 秒=10"}));
    }

    void saverPickNamesCopiesByOneStampAndIndex()
    {
        ConsoleFixture f;
        SnackSpy snacks;
        const QString existing = source(QStringLiteral("existing.jpg"));
        SpUtil::saveStringList({existing});
        // The stored list was written after the fixture was made, so it has to be loaded again
        // before the pick can add to it.
        f.logic->onInit(); // the list now holds one picture
        // Four files are picked, and the first does not exist. It is skipped without failing the
        // others, so 3 are added and the message says 3.
        f.picker->answer = {m_sources.filePath(QStringLiteral("vanished.jpg")), source(QStringLiteral("一 张.jpg"), "1"),
                            source(QStringLiteral("two.PNG"), "2"), source(QStringLiteral("three"), "3")};
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        f.logic->pickScreenSaverImages();
        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("上传成功"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("已添加 3 张屏保图片"));
        QCOMPARE(f.picker->requests.last().multiple, true);

        const QStringList images = f.logic->saverImages();
        QCOMPARE(images.size(), 4);
        QCOMPARE(images[0], existing);
        const QString stamp = QFileInfo(images[1]).fileName().section('_', 1, 1);
        QVERIFY(stamp.toLongLong() >= before);
        const QStringList names{QFileInfo(images[1]).fileName(), QFileInfo(images[2]).fileName(),
                                QFileInfo(images[3]).fileName()};
        // The index counts the copies, not the picked files: the vanished first one leaves no gap
        // and the copies run from 0 to 2. A source without an extension gives a copy without one.
        QCOMPARE(names, (QStringList{"saver_" + stamp + "_0.jpg", "saver_" + stamp + "_1.PNG", "saver_" + stamp + "_2"}));
        QCOMPARE(readFile(images[2]), pictureBytes("2"));
        QCOMPARE(QFileInfo(images[1]).absolutePath(), documentsFolder(QStringLiteral("screensavers")));
        QCOMPARE(SpUtil::getStringList(), images);
        // The whole pick causes one push with the complete list, not one for each picture.
        QCOMPARE(f.home.saverPushes.size(), 1);
        QCOMPARE(f.home.saverPushes.last(), images);
    }

    void saverPickWithNothingLeftOrCancelledShowsNothing()
    {
        ConsoleFixture f;
        SnackSpy snacks;
        f.logic->pickScreenSaverImages(); // cancelled
        f.picker->answer = {m_sources.filePath(QStringLiteral("gone1.jpg"))};
        // A pick of which nothing is left ends as quietly as a cancelled one. This differs from
        // the background, where a single vanished file is reported as a failed upload.
        f.logic->pickScreenSaverImages(); // every file vanished
        QTest::qWait(100);
        QCOMPARE(snacks.count(), 0);
        QVERIFY(f.logic->saverImages().isEmpty());
        QVERIFY(f.home.saverPushes.isEmpty());
    }

    void saverPickFailureListsNothing()
    {
        ConsoleFixture f;
        SnackSpy snacks;
        // The second source cannot be copied (a folder): the first copy is not listed
        // and not left behind.
        const QString folderSource = m_sources.filePath(QStringLiteral("folder.jpg"));
        // A folder with a picture's name does exist, so it is not skipped like a vanished file,
        // and yet it cannot be copied. This lets the pick fail after a good first source.
        QVERIFY(QDir().mkpath(folderSource));
        f.picker->answer = {source(QStringLiteral("fine.jpg")), folderSource};
        f.logic->pickScreenSaverImages();
        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("上传失败"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("图片保存失败，请重试"));
        QCOMPARE(snacks.lastBackground(), QColor(0xDC3545));
        QVERIFY(f.logic->saverImages().isEmpty());
        QVERIFY(!SpUtil::getStringList());
        // Also holds if the folder was never made; what counts is that no copy stays behind that
        // the list does not know of.
        QVERIFY(QDir(documentsFolder(QStringLiteral("screensavers"))).isEmpty());

        // The folder cannot be made.
        QDir(documentsFolder(QStringLiteral("screensavers"))).removeRecursively();
        // Blocks the folder with a file of the same name, as in the background test, so that a
        // good picture fails for want of a place.
        QVERIFY(writeFile(documentsFolder(QStringLiteral("screensavers"))));
        f.picker->answer = {source(QStringLiteral("fine.jpg"))};
        f.logic->pickScreenSaverImages();
        QVERIFY(waitForSnacks(snacks, 2));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("上传失败"));
        QVERIFY(f.logic->saverImages().isEmpty());
        QVERIFY(f.home.saverPushes.isEmpty());
    }

    // A pick still copying when the console is left ends after a reopened console loaded
    // the list: that console shows the new pictures and its next change keeps them.
    void saverPickEndingAfterAReturnIsKeptByTheNextConsole()
    {
        const QString existing = source(QStringLiteral("existing.jpg"));
        SpUtil::saveStringList({existing});
        SnackSpy snacks;
        FakeHome *home = FakeHome::registerLive();
        // Held by pointer so that the whole first console, picker included, can be destroyed
        // before the second one is made.
        auto first = std::make_unique<ConsoleFixture>(ConsoleFixture::registryHome);
        first->picker->answer = {source(QStringLiteral("late.jpg"))};
        first->logic->pickScreenSaverImages(); // now copying
        first->logic->onClose();
        first.reset();
        ConsoleFixture second(ConsoleFixture::registryHome); // loads the list before the copy is done
        QCOMPARE(second.logic->saverImages(), QStringList{existing});

        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("上传成功"));
        const QStringList both = SpUtil::getStringList().value_or(QStringList());
        QCOMPARE(both.size(), 2);
        // The second console loaded its list too early to see the new picture, so its list has to
        // follow the stored one when the copy ends.
        QCOMPARE(second.logic->saverImages(), both);

        second.logic->deleteScreenSaverImage(existing);
        QVERIFY(waitForSnacks(snacks, 2));
        // If the second console had saved from the list it loaded at the start, this deletion
        // would also drop the late picture. One entry must remain, the late one.
        QCOMPARE(SpUtil::getStringList(), QStringList{both[1]});
        QCOMPARE(second.logic->saverImages(), QStringList{both[1]});
        QCOMPARE(home->saverPushes.last(), QStringList{both[1]});
    }

    // A picked file that the program could not show is refused before anything is copied.
    void picksThatAreNoPictureAreRefused_data()
    {
        QTest::addColumn<bool>("saver");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("saver: renamed text") << true << "notes.jpg" << QByteArray("not a picture");
        QTest::newRow("saver: empty") << true << "empty.png" << QByteArray();
        // Small on disk and with a valid PNG header, so neither the extension nor the file size
        // gives it away; the declared size has to be looked at.
        QTest::newRow("saver: too large to decode") << true << "huge.png" << pngDeclaring(20000, 20000);
        QTest::newRow("background: renamed text") << false << "notes.png" << QByteArray("not a picture");
        QTest::newRow("background: too large to decode") << false << "huge.png" << pngDeclaring(20000, 20000);
    }
    void picksThatAreNoPictureAreRefused()
    {
        QFETCH(bool, saver);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        ConsoleFixture f;
        SnackSpy snacks;
        const QString folder = documentsFolder(saver ? QStringLiteral("screensavers") : QStringLiteral("backgrounds"));
        // With a good picture in the same pick: nothing of it is kept either.
        f.picker->answer = {source(QStringLiteral("good.png")), rawSource(name, content)};
        if (saver)
            f.logic->pickScreenSaverImages();
        else {
            // A background is a single file, so the good picture is taken off and only the bad one
            // is picked.
            f.picker->answer = f.picker->answer.mid(1);
            f.logic->pickAndSaveImage();
        }
        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("上传失败"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("图片保存失败，请重试"));
        // The good picture of a saver pick was listed before the bad one. An empty folder shows
        // that it was not copied, or at least not kept.
        QVERIFY(QDir(folder).isEmpty());
        QVERIFY(f.logic->saverImages().isEmpty());
        // The refusal leaves no trace in either setting, whichever of the two picks the row
        // tested.
        QVERIFY(!SpUtil::getStringList());
        QVERIFY(!SpUtil::getCurrentBG());
        QVERIFY(f.home.saverPushes.isEmpty());
        QCOMPARE(f.home.bgUpdates, 0);
    }

    void deletingRemovesTheEntryAndOnlyTheConsolesOwnCopy()
    {
        ConsoleFixture f;
        SnackSpy snacks;
        f.picker->answer = {source(QStringLiteral("a.jpg")), source(QStringLiteral("b.jpg"))};
        f.logic->pickScreenSaverImages();
        QVERIFY(waitForSnacks(snacks, 1));
        const QStringList copies = f.logic->saverImages();
        QCOMPARE(copies.size(), 2);
        // The operator's own file named in the list (an older version stored such paths).
        const QString own = source(QStringLiteral("own.jpg"));
        // Sets the list to first copy, second copy, own file, second copy again. It goes through
        // the static function and not the state object, whose own list must follow, as the next
        // deletion shows.
        SettingLogic::persistSaverImages([&](QStringList &images) { images = copies + QStringList{own, copies[1]}; },
                                         &f.home);

        f.logic->deleteScreenSaverImage(copies[0]);
        QVERIFY(waitForSnacks(snacks, 2));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("已移除"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("该图片已从屏保中删除"));
        QCOMPARE(snacks.lastBackground(), QColor(0x16191F));
        // The first copy lies in the console's folder and is named nowhere else in the list, so
        // its file goes as well. It has to be gone by the time the message appears.
        QVERIFY(!QFileInfo::exists(copies[0]));
        QCOMPARE(f.logic->saverImages(), (QStringList{copies[1], own, copies[1]}));
        QCOMPARE(SpUtil::getStringList(), f.logic->saverImages());
        QCOMPARE(f.home.saverPushes.last(), f.logic->saverImages());

        // Named twice: the first entry goes, the file stays for the other.
        f.logic->deleteScreenSaverImage(copies[1]);
        QVERIFY(waitForSnacks(snacks, 3));
        // Of second copy, own file, second copy, the first entry is removed and the order of the
        // rest is kept. Deleting the file now would leave the last entry pointing at nothing.
        QCOMPARE(f.logic->saverImages(), (QStringList{own, copies[1]}));
        QVERIFY(QFileInfo::exists(copies[1]));

        // Not the console's copy: the entry goes, the file stays.
        f.logic->deleteScreenSaverImage(own);
        QVERIFY(waitForSnacks(snacks, 4));
        // The file lies outside the console's folder, so only its entry may be removed; deleting
        // it would destroy the operator's own picture.
        QVERIFY(QFileInfo::exists(own));

        // Already removed by hand: the entry goes and it says so.
        QVERIFY(QFile::remove(copies[1]));
        f.logic->deleteScreenSaverImage(copies[1]);
        QVERIFY(waitForSnacks(snacks, 5));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("已移除"));
        QVERIFY(f.logic->saverImages().isEmpty());
        // The stored value is now an empty list, which is not the same as a setting that was never
        // saved.
        QCOMPARE(SpUtil::getStringList(), QStringList());
    }

    // ---- Security ----------------------------------------------------------------------

    void passwordChange_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QColor>("tone");
        // With the settings dropped before each row, the factory PIN is the one in force. It is
        // asked for here rather than written out, so the rows keep working if it changes.
        const QString factory = PinRecord::factoryDefault();
        const QColor danger(0xDC3545), warning(0xE08700), success(0x12A150);
        // All three entries are wrong here, and the current PIN must be the one complained about:
        // it is checked before the form of the new PIN and before the confirmation.
        QTest::newRow("wrong current before a bad new PIN")
            << "111111" << "12a" << "999" << "修改失败" << "当前密码不正确" << danger;
        QTest::newRow("empty current") << "" << "123456" << "123456" << "修改失败" << "当前密码不正确" << danger;
        QTest::newRow("five digits") << factory << "12345" << "12345" << "修改失败" << "新密码必须为 6 位数字" << warning;
        QTest::newRow("a letter") << factory << "12345a" << "12345a" << "修改失败" << "新密码必须为 6 位数字" << warning;
        // Six characters that a conversion to a number would accept, so the length plus a
        // successful conversion is not a sufficient test.
        QTest::newRow("a sign") << factory << "-12345" << "-12345" << "修改失败" << "新密码必须为 6 位数字" << warning;
        // The last character is a digit in Unicode but not one of 0 to 9, so a general digit test
        // would let it through.
        QTest::newRow("full-width digit") << factory << "12345６" << "12345６" << "修改失败" << "新密码必须为 6 位数字"
                                          << warning;
        // Two rules are broken at once; being equal to the current PIN is reported before the
        // differing confirmation.
        QTest::newRow("same as current, confirmation differs")
            << factory << factory << "000000" << "提示" << "新密码不能与当前密码相同" << warning;
        QTest::newRow("confirmation differs") << factory << "123456" << "123457" << "修改失败" << "两次输入的新密码不一致"
                                              << warning;
        // Each field has its spaces in another place, and the three still have to match after
        // trimming.
        QTest::newRow("spaces around are trimmed")
            << " " + factory + " " << " 123456" << "123456 " << "修改成功" << "管理密码已更新，下次登录生效" << success;
    }
    void passwordChange()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirmation);
        QFETCH(QString, title);
        QFETCH(QColor, tone);
        ConsoleFixture f;
        SnackSpy snacks;
        f.logic->currentPasswordField()->setText(current);
        f.logic->newPasswordField()->setText(next);
        f.logic->confirmPasswordField()->setText(confirmation);
        f.logic->changePassword();
        QVERIFY(waitForSnacks(snacks, 1));
        // waitForSnacks() is satisfied by one message or more, so the exact number is checked
        // here.
        QCOMPARE(snacks.count(), 1);
        QCOMPARE(snacks.lastTitle(), title);
        QTEST(snacks.lastMessage(), "message");
        QCOMPARE(snacks.lastBackground(), tone);

        const bool changed = title == QStringLiteral("修改成功");
        if (!changed) {
            // A refused change stores no record and leaves the three fields as typed, so the
            // operator can correct one without entering all again.
            QVERIFY(!SpUtil::getDevicePassword());
            QCOMPARE(f.logic->currentPasswordField()->text(), current);
            QCOMPARE(f.logic->newPasswordField()->text(), next);
            QCOMPARE(f.logic->confirmPasswordField()->text(), confirmation);
            return;
        }
        const QString record = SpUtil::getDevicePassword().value_or(QString());
        QVERIFY(PinRecord::isHashedRecord(record));
        // The new PIN must not appear in the stored text, which a record that merely looks hashed
        // could still contain.
        QVERIFY(!record.contains(next.trimmed()));
        QVERIFY(f.logic->currentPasswordField()->text().isEmpty());
        QVERIFY(f.logic->newPasswordField()->text().isEmpty());
        QVERIFY(f.logic->confirmPasswordField()->text().isEmpty());
        // Checks the effect and not only the record: the new PIN is accepted and the one before it
        // no longer is. The trimmed texts are used because that is what was stored.
        QCOMPARE(pinMatches(next.trimmed()), true);
        QCOMPARE(pinMatches(current.trimmed()), false);
    }

    void clearRecordOfAnEarlierVersionIsReplacedByAHash()
    {
        // Stored as plain text, in the place where a changed PIN is otherwise kept as a hash. It
        // has to be accepted as the current PIN once more, so that the change can replace it.
        SpUtil::saveDevicePassword(QStringLiteral("246810"));
        ConsoleFixture f;
        SnackSpy snacks;
        f.logic->currentPasswordField()->setText(QStringLiteral("246810"));
        f.logic->newPasswordField()->setText(QStringLiteral("135790"));
        f.logic->confirmPasswordField()->setText(QStringLiteral("135790"));
        f.logic->changePassword();
        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("修改成功"));
        QVERIFY(PinRecord::isHashedRecord(SpUtil::getDevicePassword().value_or(QString())));
        QCOMPARE(pinMatches(QStringLiteral("246810")), false);
        QCOMPARE(pinMatches(QStringLiteral("135790")), true);
    }

    // The spy is made before the console and outlives it, so it can catch a message that comes
    // after the console is gone.
    void passwordChangeFinishesWhenTheConsoleIsLeft()
    {
        SnackSpy snacks;
        auto f = std::make_unique<ConsoleFixture>();
        f->logic->currentPasswordField()->setText(PinRecord::factoryDefault());
        f->logic->newPasswordField()->setText(QStringLiteral("864209"));
        f->logic->confirmPasswordField()->setText(QStringLiteral("864209"));
        f->logic->changePassword();
        f->logic->onClose();
        // Destroys the state object together with its three fields while the change may still be
        // running. What the change needs must have been taken from the fields by then, and storing
        // the record must not depend on the console.
        f.reset();
        QVERIFY(waitForSnacks(snacks, 1));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("修改成功"));
        QCOMPARE(pinMatches(QStringLiteral("864209")), true);
    }
};

QUIZMOOR_TEST_MAIN(TestSettingTabs)
#include "tst_settingtabs.moc"
