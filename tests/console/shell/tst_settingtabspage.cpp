// The settings tabs as the operator uses them: the console page over a real SettingLogic
// (fake picker, home and start-up seams), driven with keys and clicks. Typing into a
// number field rolls back with the caret at the end; the PIN fields keep what is typed;
// picked saver pictures appear as tiles and the delete button removes them; a broken
// picture shows the fallback; a bank search shows what it found and clearing it comes
// back to where the list stood.

#include "../consoletesting.h"

#include "bank/questiondbservice.h"
#include "console/bank/banklogic.h"
#include "console/bank/questionlistmodel.h"
#include "core/controllerregistry.h"
#include "core/sputil.h"
#include "shell/appui.h"
#include "testhome.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

class TestSettingTabsPage : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dbDir;
    QTemporaryDir m_sources;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<ConsoleFixture> m_console;
    QQuickItem *m_page = nullptr;

    QQuickItem *find(const char *name) const { return findIn(m_page, name); }
    // Searches the visual tree (items made by a Repeater have no QObject parent).
    static QQuickItem *findIn(QQuickItem *parent, const char *name)
    {
        if (!parent)
            return nullptr;
        for (QQuickItem *child : parent->childItems()) {
            if (child->objectName() == QLatin1String(name))
                return child;
            if (QQuickItem *found = findIn(child, name))
                return found;
        }
        return nullptr;
    }
    QPoint centreOf(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // Shows a tab and waits until its content stands still.
    void showTab(int index)
    {
        m_console->logic->setCurrentTab(index);
        QTest::qWait(350);
    }
    QQuickItem *input(const char *fieldName) const
    {
        return findIn(find(fieldName), "numberField")->property("input").value<QQuickItem *>();
    }
    void typeText(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(m_window.get(), *c);
    }
    // Scrolls the tab until `item` is on screen, as a person would, then taps its centre.
    void click(QQuickItem *item)
    {
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable"))
                continue;
            const qreal y = item->mapToItem(p, QPointF(0, item->height() / 2)).y();
            if (y < 0 || y > p->height())
                p->setProperty("contentY", std::max(0.0, p->property("contentY").toReal() + y - p->height() / 2));
            break;
        }
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(item));
    }

private slots:
    void initTestCase()
    {
        AppUi::loadFonts();
        const QString failure = QCoro::waitFor(QuestionDbService::init(m_dbDir.path()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void init()
    {
        dropTestSettings();
        openTestSettings();
        ControllerRegistry::instance().clear();
        m_console = std::make_unique<ConsoleFixture>();
        m_engine.reset(AppUi::createEngine());
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1280, 800);
        QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/Quizmoor/console/shell/SettingPage.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        QObject *object = component.createWithInitialProperties(
            {{QStringLiteral("logic"), QVariant::fromValue(m_console->logic.get())}});
        m_page = qobject_cast<QQuickItem *>(object);
        QVERIFY(m_page);
        m_page->setParentItem(m_window->contentItem());
        m_page->setSize(m_window->size());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        delete m_page;
        m_page = nullptr;
        m_window.reset();
        m_engine.reset();
        m_console.reset();
        ControllerRegistry::instance().clear();
    }

    void numberFieldRollsBackWhileTyping()
    {
        showTab(1);
        QQuickItem *rate = input("passRateField");
        QVERIFY(rate);
        QCOMPARE(rate->property("text").toString(), QStringLiteral("60"));
        click(rate);
        QTRY_VERIFY(rate->hasActiveFocus());

        QTest::keyClick(m_window.get(), Qt::Key_End);
        QTest::keyClick(m_window.get(), Qt::Key_1); // 601
        QCOMPARE(rate->property("text").toString(), QStringLiteral("60"));
        QCOMPARE(rate->property("cursorPosition").toInt(), 2);
        QVERIFY(!SpUtil::getPassRate());

        QTest::keyClick(m_window.get(), Qt::Key_Home);
        QTest::keyClick(m_window.get(), Qt::Key_1); // 160, caret after the typed digit
        QCOMPARE(rate->property("text").toString(), QStringLiteral("60"));
        QCOMPARE(rate->property("cursorPosition").toInt(), 2);

        QTest::keyClick(m_window.get(), Qt::Key_Backspace); // 6 is a pass rate
        QCOMPARE(SpUtil::getPassRate(), qint64(6));
        QTest::keyClick(m_window.get(), Qt::Key_Backspace); // emptied: nothing saved
        QCOMPARE(rate->property("text").toString(), QString());
        QCOMPARE(SpUtil::getPassRate(), qint64(6));
        typeText("x0"); // the letter is filtered out; 0 restores the last accepted text
        QCOMPARE(rate->property("text").toString(), QStringLiteral("6"));
        QCOMPARE(rate->property("cursorPosition").toInt(), 1);
        QTest::keyClick(m_window.get(), Qt::Key_Backspace);
        typeText("85");
        QCOMPARE(SpUtil::getPassRate(), qint64(85));
        QCOMPARE(m_console->home.passRate, qint64(85));
        QCOMPARE(m_console->logic->rules()->passRateController()->text(), QStringLiteral("85"));
    }

    void startOnBootSwitchAndItsDescription()
    {
        showTab(1);
        m_console->autoStart->setAnswerAtOnce(true, false);
        SnackSpy snacks;
        QQuickItem *toggle = find("auto_start_toggle");
        QVERIFY(toggle);
        click(toggle);
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("设置失败"));
        QCOMPARE(toggle->property("value").toBool(), true);
        QCOMPARE(m_console->autoStart->calls(), QList<bool>{false});
    }

    void savePinButtonKeepsTheFieldsOnFailure()
    {
        showTab(4);
        SnackSpy snacks;
        QQuickItem *current = findIn(find("currentPassword"), "pwdInput")->property("input").value<QQuickItem *>();
        click(current);
        QTRY_VERIFY(current->hasActiveFocus());
        typeText("12a4567"); // not filtered, 6 at most
        QCOMPARE(m_console->logic->security()->currentPasswordField()->text(), QStringLiteral("12a456"));
        click(find("savePasswordButton"));
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.lastMessage(), QStringLiteral("当前密码不正确"));
        QCOMPARE(current->property("text").toString(), QStringLiteral("12a456"));
    }

    void saverPicturesAppearAndGo()
    {
        showTab(3);
        SnackSpy snacks;
        QQuickItem *badge = find("saverCountBadge");
        QVERIFY(badge);
        QCOMPARE(badge->property("label").toString(), QStringLiteral("0 张"));
        QVERIFY(find("saverEmptyPanel")->isVisible());

        // One real picture and one that is not a picture at all.
        const QString good = m_sources.filePath(QStringLiteral("good.png"));
        QImage image(64, 36, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(good));
        const QString bad = m_sources.filePath(QStringLiteral("bad.jpg"));
        {
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        // A pick with something that is no picture is refused whole.
        m_console->picker->answer = {good, bad};
        click(find("uploadSaverButton"));
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("上传失败"));
        QCOMPARE(badge->property("label").toString(), QStringLiteral("0 张"));

        m_console->picker->answer = {good};
        click(find("uploadSaverButton"));
        QTRY_COMPARE(snacks.count(), 2);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("上传成功"));
        // A listed file that is no longer a picture (damaged since, or listed by an older
        // version) shows the broken tile.
        SaverLogic::persistSaverImages([&](QStringList &images) { images.append(bad); }, nullptr);
        QCOMPARE(badge->property("label").toString(), QStringLiteral("2 张"));
        QVERIFY(!find("saverEmptyPanel")->isVisible());

        QQuickItem *first = find("saverImage0");
        QQuickItem *second = find("saverImage1");
        QVERIFY(first && second);
        QTRY_VERIFY(findIn(first, "pictureTile")->property("shown").toBool());
        QTRY_VERIFY(findIn(second, "pictureTile")->property("broken").toBool());

        click(findIn(second, "deleteSaverImage"));
        QTRY_COMPARE(snacks.count(), 3);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("已移除"));
        QCOMPARE(badge->property("label").toString(), QStringLiteral("1 张"));
        QCOMPARE(m_console->logic->saver()->saverImages().size(), 1);
    }

    // Searching the bank and clearing the search, on a short screen (the whole tab scrolls
    // as one list) and a tall one (only the cards scroll): what was found shows under the
    // search bar, and clearing brings back the question the list stood on, where it stood.
    void bankSearchShowsResultsAndComesBack_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("fixedHeader");
        QTest::newRow("1280x720, one list") << 720 << false;
        QTest::newRow("1280x1080, fixed header") << 1080 << true;
    }
    void bankSearchShowsResultsAndComesBack()
    {
        QFETCH(int, height);
        QFETCH(bool, fixedHeader);
        QList<Question> questions;
        for (int i = 0; i < 60; ++i) {
            Question q;
            q.seqNumber = QString::number(i + 1);
            q.type = QStringLiteral("单选题");
            q.content = QStringLiteral("第%1题：%2").arg(i + 1).arg(i % 7 == 0 ? QStringLiteral("消防器材的检查")
                                                                              : QStringLiteral("安全用电的常识"));
            q.optionA = QStringLiteral("甲");
            q.optionB = QStringLiteral("乙");
            q.correctAnswer = QStringLiteral("A");
            questions << q;
        }
        QCoro::waitFor(QuestionDbService().saveQuestions(questions));
        const auto emptied = qScopeGuard([] { QCoro::waitFor(QuestionDbService().deleteAllQuestions()); });
        m_window->resize(1280, height);
        m_page->setSize(m_window->size());
        BankLogic *bank = m_console->logic->bank();
        QCoro::waitFor(bank->loadQuestionsTask());
        showTab(0);
        QQuickItem *list = find("questionList");
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 60);
        QCOMPARE(find("fixedHeader")->property("active").toBool(), fixedHeader);

        // Dragged down the list, as a finger does, a long way.
        const QPoint start(list->mapToScene(QPointF(list->width() / 2, list->height() - 40)).toPoint());
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, start);
        for (int step = 1; step <= 20; ++step) {
            QTest::mouseMove(m_window.get(), start - QPoint(0, step * 25), 16);
        }
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, start - QPoint(0, 500), 16);
        QTRY_VERIFY(!list->property("moving").toBool());
        const auto topRow = [&] {
            int row = -1;
            const qreal y = list->property("contentY").toReal() + list->property("topMargin").toReal() + 1;
            QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, 0), Q_ARG(qreal, y));
            return row;
        };
        const int row = topRow();
        QVERIFY2(row > 0, qPrintable(QString::number(row)));
        const qint64 id = bank->questionList()->idAt(row);

        bank->setSearchText(QStringLiteral("消防器材"));
        QTRY_VERIFY(!bank->searching());
        QTRY_COMPARE(list->property("count").toInt(), 9);
        // The search bar on the screen, and the results under it with room to be read.
        QQuickItem *bar = find("filterBar");
        QTRY_VERIFY(bar->mapToScene(QPointF(0, 0)).y() >= 0);
        QVERIFY(bar->mapToScene(QPointF(0, bar->height())).y() < height);
        QQuickItem *first = nullptr;
        QTRY_VERIFY(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0))
                    && first);
        QTRY_VERIFY(first->mapToScene(QPointF(0, 0)).y() < height - 300);
        // The count shows where the toolbar that holds it is out of sight.
        QQuickItem *count = find("filterCount");
        QCOMPARE(count->isVisible(), !fixedHeader);
        QCOMPARE(count->property("label").toString(), QStringLiteral("共 60 题，筛选出 9 题"));

        bank->clearFilters();
        QTRY_COMPARE(list->property("count").toInt(), 60);
        QTRY_COMPARE(bank->questionList()->idAt(topRow()), id);
    }
};

QUIZMOOR_TEST_MAIN(TestSettingTabsPage)
#include "tst_settingtabspage.moc"
