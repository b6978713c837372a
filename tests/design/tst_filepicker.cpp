// The touch file picker: which mounts count as drives, the listing, the places following
// drives plugged in and pulled out while it is open, choosing and saving, and the picker
// through the program's seam in a window, tapped like a person would. Temporary folders
// stand in for the documents folder and the mount roots.

#include "core/removabledrives.h"
#include "design/filepickerlogic.h"
#include "shell/appui.h"
#include "shell/touchfilepicker.h"
#include "testhome.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>
#include <optional>

// Each test builds a Station, hands its places() to a FilePickerLogic, drives that object by taps
// and reads back its entries, places, location, notice and answer. The list of mounts is shared
// between the two, so plugging or pulling a drive changes what the logic finds the next time it
// looks. Paths are compared as whole strings, so expected answers are built from the same Station
// folders. The last test runs TouchFilePicker in a real window, where a coroutine waits for the
// answer while the test clicks. The declaration here lets a list of volumes be a test data column.
Q_DECLARE_METATYPE(MountedVolume)

namespace {

using Volumes = QList<MountedVolume>;

// A documents folder and a mount root with drives that tests plug in and pull out.
struct Station
{
    // Must stay the first member: documents and mountRoot are built from it, and members are
    // initialised in the order they are declared. It also goes last, taking the whole folder tree
    // with it.
    QTemporaryDir dir;
    QString documents = dir.filePath(QStringLiteral("Documents"));
    QString mountRoot = dir.filePath(QStringLiteral("media/kiosk"));
    // Shared, not plain, because the function handed out by places() keeps its own hold on the
    // list and must see drives that are added or removed later.
    std::shared_ptr<Volumes> mounted = std::make_shared<Volumes>();

    Station()
    {
        QDir().mkpath(documents);
        QDir().mkpath(mountRoot);
    }
    // A drive exists twice, as a real folder and as an entry in the mount list. The returned path
    // is the exact string stored in the entry, and pull() needs that same string to find it.
    QString plug(const QString &folder, const QString &label)
    {
        const QString path = mountRoot + QLatin1Char('/') + folder;
        QDir().mkpath(path);
        mounted->append({path, label});
        return path;
    }
    // Takes away both the entry and the folder with its contents. A test that wants the mount to
    // stay listed has to remove the folder itself.
    void pull(const QString &path)
    {
        mounted->removeIf([&path](const MountedVolume &v) { return v.rootPath == path; });
        QDir(path).removeRecursively();
    }
    // The default watch interval is a minute, so no timer fires in the middle of a test and the
    // test decides when the drives are looked at again. Pass a short interval only where the watch
    // itself is tested.
    FilePickerLogic::Places places(int watchMs = 60000) const
    {
        // The function captures this pointer and not the Station. Each call returns a fresh copy
        // of the list as it is at that moment.
        auto volumes = mounted;
        return {documents, {mountRoot}, [volumes] { return *volumes; }, watchMs};
    }
};

// Makes missing parent folders too, so one call can create both a course folder and the file in
// it. A failed QVERIFY here leaves only this helper: the test is marked as failed, but its next
// lines still run.
void write(const QString &path, int bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

// Keeps the order of the entries, so comparing with a list checks the sorting as well as the
// content.
QStringList names(const FilePickerLogic &logic)
{
    QStringList list;
    for (const QVariant &entry : logic.entries())
        list.append(entry.toMap().value(QStringLiteral("name")).toString());
    return list;
}

QStringList placeNames(const FilePickerLogic &logic)
{
    QStringList list;
    for (const QVariant &place : logic.places())
        list.append(place.toMap().value(QStringLiteral("name")).toString());
    return list;
}

// Gives -1 when the name is not listed. Ask again before every tap, since entering a folder or
// changing the place replaces the entries and makes an older index point elsewhere.
int indexOf(const FilePickerLogic &logic, const QString &name)
{
    return int(names(logic).indexOf(name));
}

// The start folder and the proposed name are left empty, so the picker itself decides where to
// open.
FilePicker::Request openRequest(bool multiple = false)
{
    return {QStringLiteral("选择 Excel 题库文件"), {QStringLiteral("Excel 工作簿 (*.xlsx)")}, multiple, QString(), false, QString()};
}

// Depth first through the visual children, which also reaches items created by views and
// repeaters. Visibility in Qt Quick includes that of the parents, so nothing inside a hidden
// subtree is found. Null means not there yet or already gone, which lets QTRY_VERIFY poll for
// either.
QQuickItem *findItem(QQuickItem *parent, const QString &name)
{
    if (!parent)
        return nullptr;
    for (QQuickItem *child : parent->childItems()) {
        if (child->objectName() == name && child->isVisible())
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order they stand here. A slot ending in _data fills the
// rows for the slot of the same name, which then runs once for each row.
class TestFilePicker : public QObject
{
    Q_OBJECT

private slots:
    void drivesUnderTheMountRoots_data()
    {
        QTest::addColumn<Volumes>("volumes");
        QTest::addColumn<QStringList>("expected"); // "name=path"

        QTest::newRow("labelled stick") << Volumes{{"/media/kiosk/STICK", "题库盘"}} << QStringList{"题库盘=/media/kiosk/STICK"};
        QTest::newRow("no label: the mount folder") << Volumes{{"/run/media/kiosk/1A2B-3C4D", ""}}
                                                     << QStringList{"1A2B-3C4D=/run/media/kiosk/1A2B-3C4D"};
        // Both parts are tidied: the spaces around the label and the slash at the end of the path
        // are dropped.
        QTest::newRow("under /mnt, trailing slash") << Volumes{{"/mnt/usb/", " USB "}} << QStringList{"USB=/mnt/usb"};
        QTest::newRow("system volumes and the roots themselves")
            << Volumes{{"/", "root"}, {"/boot", ""}, {"/mnt", ""}, {"/media/kiosk", ""}, {"/home", ""}} << QStringList{};
        // Comparing prefixes alone would let these in: "/media/kioskX/STICK" begins with
        // "/media/kiosk" but does not lie under it. "/mnt/tools/env/python" does lie under "/mnt",
        // but three levels down, and only direct children count.
        QTest::newRow("another user's stick, a look-alike root, a deeper mount")
            << Volumes{{"/media/other/STICK", ""}, {"/media/kioskX/STICK", ""}, {"/mntx/a", ""}, {"/mnt/tools/env/python", ""}}
            << QStringList{};
        QTest::newRow("by name, duplicates once")
            << Volumes{{"/mnt/b", "B"}, {"/mnt/a", "A"}, {"/mnt/b", "B"}} << QStringList{"A=/mnt/a", "B=/mnt/b"};
    }
    void drivesUnderTheMountRoots()
    {
        QFETCH(Volumes, volumes);
        QFETCH(QStringList, expected);
        QStringList got;
        // The volumes are passed in, so the result does not depend on what is mounted on the
        // machine running the test.
        for (const RemovableDrive &d : RemovableDrives::under(
                 {QStringLiteral("/media/kiosk"), QStringLiteral("/run/media/kiosk"), QStringLiteral("/mnt")}, volumes))
            got.append(d.name + QLatin1Char('=') + d.path);
        QCOMPARE(got, expected);
    }

    void listsFoldersThenTheFilesTheFilterAllows()
    {
        Station s;
        QDir().mkpath(s.documents + QStringLiteral("/b 资料"));
        QDir().mkpath(s.documents + QStringLiteral("/A 题库"));
        QDir().mkpath(s.documents + QStringLiteral("/.cache"));
        write(s.documents + QStringLiteral("/book.xlsx"), 2048);
        write(s.documents + QStringLiteral("/OLD.XLSX"), 10);
        write(s.documents + QStringLiteral("/notes.txt"), 10);
        write(s.documents + QStringLiteral("/.hidden.xlsx"), 10);

        FilePickerLogic logic(openRequest(), s.places());
        // Sorting and filter both ignore case. By character code "OLD.XLSX" would come before
        // "book.xlsx", and a strict "*.xlsx" would leave it out. Names starting with a dot are
        // missing for folders and files alike.
        QCOMPARE(names(logic), (QStringList{"A 题库", "b 资料", "book.xlsx", "OLD.XLSX"}));
        const QVariantMap book = logic.entries().at(2).toMap();
        QCOMPARE(book.value("folder").toBool(), false);
        // 2048 / 1024 gives "2.0 KB". Only the beginning is compared, because the rest changes
        // from run to run.
        QVERIFY2(book.value("detail").toString().startsWith(QStringLiteral("2.0 KB · 20")), qPrintable(book.value("detail").toString()));
        QCOMPARE(logic.location(), QStringLiteral("文档"));
        QCOMPARE(logic.canGoUp(), false);

        // In and out of a folder; never above the place.
        logic.tapEntry(indexOf(logic, QStringLiteral("A 题库")));
        QCOMPARE(logic.location(), QStringLiteral("文档 / A 题库"));
        QCOMPARE(names(logic), QStringList{});
        QVERIFY(logic.canGoUp());
        // The first call returns to the documents folder; the second finds nothing above it and
        // must leave the location alone.
        logic.goUp();
        logic.goUp();
        QCOMPARE(logic.location(), QStringLiteral("文档"));

        // Several filters, and a filter for everything.
        QCOMPARE(FilePickerLogic::patternsOf({QStringLiteral("图片 (*.jpg *.png)"), QStringLiteral("所有文件 (*)")}),
                 (QStringList{"*.jpg", "*.png"}));
        QCOMPARE(FilePickerLogic::sizeText(512), QStringLiteral("512 B"));
        // 15728641 bytes is one more than 15 MB and still reads "15 MB", without the decimal that
        // 2048 bytes get.
        QCOMPARE(FilePickerLogic::sizeText(15 * 1024 * 1024 + 1), QStringLiteral("15 MB"));
    }

    void placesFollowTheDrivesWhileOpen()
    {
        Station s;
        s.plug(QStringLiteral("STICK"), QStringLiteral("题库盘"));
        // A watch of 20 ms, so that the wait below ends quickly.
        FilePickerLogic logic(openRequest(), s.places(20));
        QCOMPARE(placeNames(logic), (QStringList{"文档", "题库盘"}));

        // Plugged in while open: the watch finds it by itself.
        const QString second = s.plug(QStringLiteral("sdb1"), QString());
        // QTRY_COMPARE keeps the event loop running, which the watch timer needs; a plain QCOMPARE
        // would look before it could fire. The drive has no label, so its folder name is shown and
        // sorted by.
        QTRY_COMPARE(placeNames(logic), (QStringList{"文档", "sdb1", "题库盘"}));
        logic.choosePlace(1);
        QCOMPARE(logic.folder(), second);
        // Another stick sorts in before the one shown: it stays shown.
        s.plug(QStringLiteral("A"), QStringLiteral("A盘"));
        logic.refreshDrives();
        QCOMPARE(placeNames(logic), (QStringList{"文档", "A盘", "sdb1", "题库盘"}));
        // The shown drive moved from index 1 to 2. Had the old index been kept, the picker would
        // now show "A盘".
        QCOMPARE(logic.currentPlace(), 2);
        QCOMPARE(logic.location(), QStringLiteral("sdb1"));
    }

    void pulledDriveReturnsToDocuments_data()
    {
        QTest::addColumn<bool>("unmounted"); // else only its folder went away
        QTest::newRow("pulled out") << true;
        QTest::newRow("folder gone, mount still listed") << false;
    }
    void pulledDriveReturnsToDocuments()
    {
        QFETCH(bool, unmounted);
        Station s;
        write(s.documents + QStringLiteral("/here.xlsx"), 1);
        const QString stick = s.plug(QStringLiteral("STICK"), QStringLiteral("题库盘"));
        write(stick + QStringLiteral("/课程/一.xlsx"), 1);
        FilePickerLogic logic(openRequest(), s.places());
        QSignalSpy finished(&logic, &FilePickerLogic::finished);
        logic.choosePlace(1);
        logic.tapEntry(indexOf(logic, QStringLiteral("课程")));
        logic.tapEntry(indexOf(logic, QStringLiteral("一.xlsx")));
        // Proves that a file was chosen, as otherwise the refused accept() below would show
        // nothing about the drive.
        QVERIFY(logic.canAccept());

        // Neither branch tells the logic anything and the watch is a minute away, so accept() has
        // to notice the loss by itself.
        if (unmounted)
            s.pull(stick);
        else
            QDir(stick).removeRecursively();
        // "打开" at that moment answers nothing and shows the documents folder.
        logic.accept();
        QCOMPARE(finished.size(), 0);
        QCOMPARE(logic.currentPlace(), 0);
        QCOMPARE(logic.location(), QStringLiteral("文档"));
        QCOMPARE(names(logic), QStringList{"here.xlsx"});
        QCOMPARE(logic.notice(), QStringLiteral("“题库盘”已移除，已回到“文档”"));
        QCOMPARE(logic.canAccept(), false);
        // With only the folder gone the mount list still names the stick, so it remains a place
        // beside the documents folder even though the picker has left it.
        QCOMPARE(placeNames(logic).size(), unmounted ? 1 : 2);
        // A tap elsewhere clears the notice.
        logic.choosePlace(0);
        QCOMPARE(logic.notice(), QString());
    }

    void choosingAndAnswering_data()
    {
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QStringList>("answer");
        // Without multiple choice a tap replaces the earlier one, so "a.xlsx" is dropped when
        // "b.xlsx" is tapped.
        QTest::newRow("one: the last tap") << false << QStringList{"a.xlsx", "b.xlsx"} << QStringList{"b.xlsx"};
        // The second tap on "a.xlsx" takes it out again, which leaves two of the three files.
        QTest::newRow("several: taps toggle") << true << QStringList{"a.xlsx", "b.xlsx", "c.xlsx", "a.xlsx"}
                                              << QStringList{"b.xlsx", "c.xlsx"};
        QTest::newRow("nothing chosen") << true << QStringList{} << QStringList{};
    }
    void choosingAndAnswering()
    {
        QFETCH(bool, multiple);
        QFETCH(QStringList, taps);
        QFETCH(QStringList, answer);
        Station s;
        for (const char *name : {"a.xlsx", "b.xlsx", "c.xlsx"})
            write(s.documents + QLatin1Char('/') + QLatin1String(name), 1);
        FilePickerLogic logic(openRequest(multiple), s.places());
        QSignalSpy finished(&logic, &FilePickerLogic::finished);
        for (const QString &tap : taps)
            logic.tapEntry(indexOf(logic, tap));
        QCOMPARE(logic.chosenCount(), int(answer.size()));
        QCOMPARE(logic.canAccept(), !answer.isEmpty());
        logic.accept();
        QStringList expected;
        for (const QString &name : answer)
            expected.append(s.documents + QLatin1Char('/') + name);
        // With nothing chosen accept() must stay silent and keep the picker open; the cancel()
        // here then gives the empty answer that the last line expects.
        if (expected.isEmpty()) {
            QCOMPARE(finished.size(), 0);
            logic.cancel();
        }
        // For every row the answer has been given by now, so this call must not emit finished a
        // second time.
        logic.cancel(); // once answered, nothing more
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toStringList(), expected);
    }

    void savingTakesAFileName_data()
    {
        QTest::addColumn<QString>("typed"); // "" keeps the proposed name
        QTest::addColumn<QString>("answer"); // "" when it cannot be accepted
        QTest::addColumn<bool>("replacing");
        QTest::newRow("proposed") << "" << "题库导出.xlsx" << false;
        QTest::newRow("extension added") << "周测" << "周测.xlsx" << false;
        // The extension is recognised in either case; otherwise the answer would be "A.XLSX.xlsx".
        QTest::newRow("other case kept") << "A.XLSX" << "A.XLSX" << false;
        QTest::newRow("existing file") << "old.xlsx" << "old.xlsx" << true;
        QTest::newRow("blank") << "  " << "" << false;
        // A name containing a folder is refused and not resolved, so the answer stays inside the
        // folder on show.
        QTest::newRow("with a folder") << "../x.xlsx" << "" << false;
    }
    void savingTakesAFileName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(bool, replacing);
        Station s;
        write(s.documents + QStringLiteral("/old.xlsx"), 1);
        FilePicker::Request request{QStringLiteral("导出题库"), {QStringLiteral("Excel 工作簿 (*.xlsx)")}, false, QString(), true,
                                    QStringLiteral("题库导出.xlsx")};
        FilePickerLogic logic(request, s.places());
        QCOMPARE(logic.fileName(), QStringLiteral("题库导出.xlsx"));
        QCOMPARE(logic.multiple(), false);
        if (!typed.isEmpty())
            logic.setFileName(typed);
        // True only for "old.xlsx", the one file written above, so it follows the name as it is
        // typed, before anything is accepted.
        QCOMPARE(logic.replacing(), replacing);
        // answer() is read without accepting, so the picker is still open for the tap below. An
        // empty list means the name cannot be used.
        QCOMPARE(logic.answer(), answer.isEmpty() ? QStringList() : QStringList{s.documents + QLatin1Char('/') + answer});

        // A tap on a file takes its name.
        logic.tapEntry(indexOf(logic, QStringLiteral("old.xlsx")));
        QCOMPARE(logic.fileName(), QStringLiteral("old.xlsx"));
        QVERIFY(logic.replacing());
    }

    // Runs before every test and every data row. The remembered folder outlives a single
    // FilePickerLogic, so without this a pick accepted in one test could decide where the next one
    // opens.
    void init() { FilePickerLogic::forgetRememberedFolder(); }

    // Asked for no folder, the picker opens where the last pick was made, while that
    // place is still there; a cancelled picker leaves the memory as it was.
    void reopensWhereTheLastPickWasMade()
    {
        Station s;
        const QString stick = s.plug(QStringLiteral("STICK"), QStringLiteral("题库盘"));
        write(stick + QStringLiteral("/课程/一.xlsx"), 1);
        {
            FilePickerLogic first(openRequest(), s.places());
            QCOMPARE(first.location(), QStringLiteral("文档"));
            first.choosePlace(1);
            first.tapEntry(indexOf(first, QStringLiteral("课程")));
            first.tapEntry(indexOf(first, QStringLiteral("一.xlsx")));
            // Accepting is what stores the folder, here the course folder on the stick and not
            // just the drive.
            first.accept();
        }
        {
            FilePickerLogic again(openRequest(), s.places());
            QCOMPARE(again.currentPlace(), 1);
            QCOMPARE(again.location(), QStringLiteral("题库盘 / 课程"));
            // Moves to the documents folder before cancelling, so that a cancel which wrongly
            // stored its folder would show in the third picker.
            again.choosePlace(0);
            again.cancel();
        }
        FilePickerLogic third(openRequest(), s.places());
        QCOMPARE(third.location(), QStringLiteral("题库盘 / 课程"));
        s.pull(stick);
        FilePickerLogic gone(openRequest(), s.places());
        QCOMPARE(gone.location(), QStringLiteral("文档"));
    }

    // "…已移除" stays until the places change again.
    void aRemovalNoticeGoesWhenThePlacesChange()
    {
        Station s;
        const QString stick = s.plug(QStringLiteral("STICK"), QStringLiteral("甲盘"));
        FilePickerLogic logic(openRequest(), s.places());
        logic.choosePlace(1);
        s.pull(stick);
        // The first look after the pull sets the notice. The second finds the same places and
        // keeps it, and only the newly plugged drive makes a change that clears it.
        logic.refreshDrives();
        QCOMPARE(logic.notice(), QStringLiteral("“甲盘”已移除，已回到“文档”"));
        logic.refreshDrives();
        QVERIFY(!logic.notice().isEmpty()); // nothing changed: it stays
        s.plug(QStringLiteral("OTHER"), QStringLiteral("乙盘"));
        logic.refreshDrives();
        QCOMPARE(logic.notice(), QString());
    }

    void anUnreadableFolderSaysSo()
    {
        // Permission bits do not stop root from reading, so the folder would open normally and the
        // message would never appear.
        if (::geteuid() == 0)
            QSKIP("root reads every folder");
        Station s;
        const QString locked = s.documents + QStringLiteral("/lost+found");
        QDir().mkpath(locked);
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        FilePickerLogic logic(openRequest(), s.places());
        // The locked folder itself is listed at this point, so the text speaks of files to choose
        // and not of an empty list.
        QCOMPARE(logic.emptyText(), QStringLiteral("此文件夹中没有可选的文件"));
        logic.tapEntry(indexOf(logic, QStringLiteral("lost+found")));
        QCOMPARE(logic.location(), QStringLiteral("文档 / lost+found"));
        QCOMPARE(logic.emptyText(), QStringLiteral("无法读取此文件夹（没有访问权限）"));
        // The rights are given back before the Station goes, since its temporary folder is deleted
        // along with everything in it.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void startsInTheAskedFolder()
    {
        Station s;
        const QString stick = s.plug(QStringLiteral("STICK"), QStringLiteral("盘"));
        QDir().mkpath(stick + QStringLiteral("/sub"));
        FilePicker::Request request = openRequest();
        request.startFolder = stick + QStringLiteral("/sub");
        FilePickerLogic onDrive(request, s.places());
        QCOMPARE(onDrive.currentPlace(), 1);
        QCOMPARE(onDrive.location(), QStringLiteral("盘 / sub"));
        // Outside every place (or gone): the documents folder.
        request.startFolder = s.dir.path();
        FilePickerLogic elsewhere(request, s.places());
        QCOMPARE(elsewhere.location(), QStringLiteral("文档"));
    }

    void pickedByTapsInTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape") << QSize(1280, 720);
        QTest::newRow("narrow") << QSize(599, 900);
    }
    void pickedByTapsInTheWindow()
    {
        QFETCH(QSize, size);
        AppUi::loadFonts();
        Station s;
        const QString stick = s.plug(QStringLiteral("STICK"), QStringLiteral("题库盘"));
        write(stick + QStringLiteral("/题库.xlsx"), 300);
        // Locals are destroyed in reverse order: the picker, which was given plain pointers to
        // both, goes first, then the window, then the engine.
        std::unique_ptr<QQmlEngine> engine(AppUi::createEngine());
        QQuickWindow window;
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto picker = std::make_shared<TouchFilePicker>(engine.get(), &window, s.places());

        // Empty while the picker is open. An empty list is already an answer, the one a cancel
        // gives, so the two states must stay apart.
        std::optional<QStringList> result;
        // The lambda needs a name that lives as long as the coroutine, because the captured
        // references are read from the lambda object after each resume.
        auto run = [&]() -> QCoro::Task<> { result = co_await picker->pick(openRequest()); };
        // The coroutine starts at once and runs up to its co_await. From there on, the event loop
        // has to run for it to get any further.
        auto task = run();
        // Clicks the middle of the item, turned into window coordinates: an item of 200 by 56 is
        // hit at its own (100, 28). A null item fails the check and only leaves this lambda.
        auto tap = [&window](QQuickItem *item) {
            QVERIFY(item);
            QTest::mouseClick(&window, Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };
        QQuickItem *overlay = window.contentItem();
        // Index 0 is the documents folder, so the stick is place 1.
        QTRY_VERIFY(findItem(overlay, QStringLiteral("place_1")));
        QQuickItem *drive = findItem(overlay, QStringLiteral("place_1"));
        QVERIFY(drive->height() >= 56);
        tap(drive);
        QTRY_VERIFY(findItem(overlay, QStringLiteral("entry_题库.xlsx")));
        QQuickItem *row = findItem(overlay, QStringLiteral("entry_题库.xlsx"));
        QVERIFY(row->height() >= 56);
        tap(row);
        QQuickItem *accept = findItem(overlay, QStringLiteral("filePickerAccept"));
        QVERIFY(accept && accept->height() >= 56 && accept->width() > 0);
        // The button becomes usable only once a file is chosen, so waiting here also confirms that
        // the tap on the row was taken.
        QTRY_VERIFY(accept->isEnabled());
        tap(accept);
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, QStringList{stick + QStringLiteral("/题库.xlsx")});
        // The picker went away with its answer.
        QTRY_VERIFY(!findItem(overlay, QStringLiteral("filePickerAccept")));

        // Cancelled: no paths.
        result.reset();
        auto again = run();
        QTRY_VERIFY(findItem(overlay, QStringLiteral("filePickerCancel")));
        tap(findItem(overlay, QStringLiteral("filePickerCancel")));
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, QStringList());
    }
};

QUIZMOOR_TEST_MAIN(TestFilePicker)
#include "tst_filepicker.moc"
