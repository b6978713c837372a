// The bank tab's object on its own over a real bank in a temporary folder: the list and its
// statistics, deleting one or all through the confirmation, the editor (opening, type
// changes, the checks in order, what is stored, the double-save guard), the import from
// the file picker with each outcome and its report, leaving the console while an import
// runs, the export and template through the save dialog, and the answer counts.

#include "../consoletesting.h"

#include "banktesting.h"
#include "workbooks.h"
#include "bank/bankpicture.h"
#include "bank/questiondbservice.h"
#include "bank/questionimport.h"
#include "console/bank/questioneditor.h"
#include "console/bank/questionlistmodel.h"
#include "console/bank/banklogic.h"
#include "core/controllerregistry.h"
#include "core/sputil.h"
#include "testhome.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <sqlite3.h>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads the bank back through a service of its own, so a test compares what was written and not
// what the tab shows. Rows come oldest first (importChoices expects "1", "2", then the imported
// ones), the reverse of the list model. The dereference needs a read that succeeded.
QList<Question> storedBank()
{
    return *awaitTask(QuestionDbService().getAllQuestions()).value;
}

// Returns the service's copy and not the argument, because the copy carries the id that later
// edits and deletes need. A question passed in with the id of a stored one replaces it in place,
// which reloadReportsOnlyWhatChanged uses for its edited row.
Question storeOne(Question q)
{
    return awaitTask(QuestionDbService().saveQuestions({q})).value->first();
}

// Asking is not passive: a row whose texts have not arrived starts the load of its page, even when
// the role asked for is LoadedRole. The first answer for such a row is therefore a placeholder.
QVariant role(QuestionListModel *model, int row, QuestionListModel::Role r)
{
    return model->data(model->index(row), r);
}

// Every row's texts, waiting for the pages to arrive.
bool loadAllRows(QuestionListModel *model)
{
    // The first pass asks for each row once, so that the pages are under way before the waiting
    // starts.
    for (int row = 0; row < model->rowCount(); ++row)
        role(model, row, QuestionListModel::ContentRole);
    // The pages arrive through the event loop, which qWaitFor keeps running between polls. The
    // result is false when a row is still missing at the default timeout, so callers wrap the call
    // in QVERIFY; an empty model gives true at once.
    return QTest::qWaitFor([model] {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (!role(model, row, QuestionListModel::LoadedRole).toBool())
                return false;
        }
        return true;
    });
}

} // namespace

// Runs the tab against one database that stays open for the whole class, while init() empties the
// bank before each test. A test builds a TabFixture, waits for the first load, acts on the tab,
// and then checks the notices, the numbers told to the home screen and the stored rows. Notices
// and the controller registry are shared by the process, so init() and cleanup() reset them.
// Immediate checks assert what a call does before it returns; QTRY checks wait for work that ends
// in the event loop.
class TestConsoleBank : public QObject
{
    Q_OBJECT

private:
    // Holds the database as well as the workbooks, pictures and exports the tests write. It is a
    // member so that it outlives each test, and it is not emptied between them, so the tests use
    // different file names.
    QTemporaryDir m_dir;

    // Writes the rows to a single sheet and returns the full path. The first row is taken as the
    // header, so data starts at row 2. Several tests pass just "h" as header and still import
    // properly: the cells count by position, in the order number, type, text, options A to D,
    // answer, explanation.
    QString workbook(const QString &name, const QList<QVariantList> &rows)
    {
        const QString path = m_dir.filePath(name);
        Workbooks::write(path, {{QStringLiteral("题库"), rows}});
        return path;
    }

    // "Excel 导入": the workbook is picked, then the choice of what to do with the bank is
    // answered.
    static void importAs(BankLogic &tab, ImportMode mode = ImportMode::append)
    {
        tab.importExcel();
        // The picker answers asynchronously, and the choice opens when a file name is set;
        // chooseImport() has a question to answer from then on. A failure here leaves this helper
        // but not the calling test, which runs on to its next check.
        QTRY_VERIFY(!tab.importChoiceFile().isEmpty());
        tab.chooseImport(int(mode));
    }

private slots:
    void initTestCase()
    {
        // init() returns a failure text that is empty on success, so the text itself serves as the
        // message when the database cannot be opened.
        const QString failure = QCoro::waitFor(QuestionDbService::init(m_dir.path()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Each test starts with fresh settings, no questions and no registered controllers. The
    // database file itself is kept, so a test must not count on particular ids.
    void init()
    {
        dropTestSettings();
        openTestSettings();
        awaitTask(QuestionDbService().deleteAllQuestions());
        ControllerRegistry::instance().clear();
    }

    void cleanup()
    {
        // Declines whatever is still being asked, so that a task waiting for an answer does not
        // reach into the next test. clearTheBankThroughTheConfirmation, for one, ends with its
        // third question open.
        answerAllConfirmations(false);
        ControllerRegistry::instance().clear(); // a home controller a test registered goes with it
    }

    // ---- The list ----------------------------------------------------------------------

    void listsNewestFirstWithStatisticsAndCardTexts()
    {
        // The five questions differ in what the card has to format: a true/false letter, answers
        // joined by semicolons, answers joined by a comma, and a question with no number, no
        // explanation and a type outside the three known names.
        Question tf = makeQuestion("T", QStringLiteral("判断题"));
        tf.correctAnswer = QStringLiteral("B");
        Question multi = makeQuestion("M", QStringLiteral("多选题"));
        multi.correctAnswer = QStringLiteral("A;B;D");
        Question comma = makeQuestion("C", QStringLiteral("多选题"));
        comma.correctAnswer = QStringLiteral("A,C");
        Question other = makeQuestion("", QStringLiteral("单选"));
        other.explanation = QString();
        // The order in this list decides the rows: the last one saved, "other", becomes row 0 and
        // "S" becomes row 4.
        awaitTask(QuestionDbService().saveQuestions({makeQuestion("S"), tf, multi, comma, other}));

        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        BankLogic &l = *f.tab;
        QCOMPARE(l.questionTotal(), 5);
        // The three type counts add up to 4 of 5, because a type counts only under its full name:
        // "单选" is not "单选题".
        QCOMPARE(l.singleCount(), 1);
        QCOMPARE(l.multipleCount(), 2);
        QCOMPARE(l.trueFalseCount(), 1); // the "单选" question counts in the total only
        // One load tells the home screen the total exactly once.
        QCOMPARE(f.home.totals, QList<qint64>{5});

        QuestionListModel *m = l.questionList();
        // The text roles below hold real values only after their page has arrived, so the rows are
        // loaded first.
        QVERIFY(loadAllRows(m));
        using R = QuestionListModel::Role;
        // Newest first: other, comma, multi, tf, single.
        QCOMPARE(role(m, 0, R::ChipTextRole).toString(), QStringLiteral("?"));
        QCOMPARE(role(m, 0, R::TypeLabelRole).toString(), QStringLiteral("单选"));
        QCOMPARE(role(m, 0, R::ToneRole).toString(), QStringLiteral("neutral"));
        QCOMPARE(role(m, 0, R::HasExplanationRole).toBool(), false);
        // The card splits at semicolons and nowhere else: "A,C" appears as stored, while "A;B;D"
        // in the next row is shown with dots between the letters.
        QCOMPARE(role(m, 1, R::AnswerTextRole).toString(), QStringLiteral("答案：A,C"));
        QCOMPARE(role(m, 2, R::AnswerTextRole).toString(), QStringLiteral("答案：A · B · D"));
        QCOMPARE(role(m, 2, R::ToneRole).toString(), QStringLiteral("warning"));
        QCOMPARE(role(m, 3, R::AnswerTextRole).toString(), QStringLiteral("答案：错误"));
        // A true/false card has no use for options C and D, so it hides them; the single-choice
        // card in row 4 shows both, even though its D is empty.
        QCOMPARE(role(m, 3, R::ShowOptionsCDRole).toBool(), false);
        QCOMPARE(role(m, 3, R::TypeLabelRole).toString(), QStringLiteral("判断"));
        QCOMPARE(role(m, 4, R::ChipTextRole).toString(), QStringLiteral("S"));
        QCOMPARE(role(m, 4, R::ShowOptionsCDRole).toBool(), true);
        QCOMPARE(role(m, 4, R::OptionDRole).toString(), QString()); // none shows empty
        QCOMPARE(role(m, 4, R::HasExplanationRole).toBool(), true);
    }

    // answerText() is static and works on the two strings alone, so these rows need no bank. The
    // type matters: "A" becomes 正确 for a true/false question, while a single-choice "D" stays a
    // letter. "对" is shown as stored here, although the editor reads the same word as A.
    void answerText_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("shown");
        QTest::newRow("true") << "A" << "判断题" << "答案：正确";
        QTest::newRow("false") << "B" << "判断题" << "答案：错误";
        QTest::newRow("true word") << "正确" << "判断题" << "答案：正确";
        QTest::newRow("not a true/false answer") << "对" << "判断题" << "答案：对"; // as written, not 错误
        QTest::newRow("multi") << "A;C" << "多选题" << "答案：A · C";
        QTest::newRow("single") << "D" << "单选题" << "答案：D";
    }
    void answerText()
    {
        QFETCH(QString, answer);
        QFETCH(QString, type);
        QTEST(QuestionListModel::answerText(answer, type), "shown");
    }

    void reloadReportsOnlyWhatChanged()
    {
        QList<Question> saved;
        // Six separate saves give the ids in order, so saved[5] is row 0, saved[4] row 1 and
        // saved[2] row 3.
        for (int i = 0; i < 6; ++i)
            saved << storeOne(makeQuestion(QString::number(i)));
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        QuestionListModel *m = f.tab->questionList();
        QVERIFY(loadAllRows(m));
        // The spies are attached after the first load; otherwise the signals that filled the list
        // would count as well.
        QSignalSpy resets(m, &QAbstractItemModel::modelReset);
        QSignalSpy removed(m, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(m, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(m, &QAbstractItemModel::dataChanged);

        // The three writes bypass the tab, so its list is out of date until loadQuestions(). The
        // rows 5 4 3 2 1 0 should turn into new 5 4 3 1 0: one row inserted, one removed and one
        // changed in place, with no reset that would lose the view's scroll position.
        awaitTask(QuestionDbService().deleteQuestion(saved[2].id)); // row 3
        Question edited = saved[4];                                  // row 1
        edited.content = QStringLiteral("改过的题目");
        storeOne(edited);
        storeOne(makeQuestion("new"));                               // a new row 0
        f.tab->loadQuestions();
        QVERIFY(f.waitLoaded());

        // Reported in list order: the new question on top, then the deleted one (row 3
        // before the insertion, 4 after it).
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.count(), 1);
        // Argument 1 of both row signals is the first row affected; argument 0 is the parent
        // index.
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 4);
        // Just a lower bound, since the model may report changed rows in one signal or in several.
        QVERIFY(changed.count() >= 1);
        // The edited question has moved from row 1 to row 2 under the new one. No second
        // loadAllRows() comes before this read, so the reload itself must have replaced the old
        // text.
        QCOMPARE(role(m, 2, QuestionListModel::ContentRole).toString(), QStringLiteral("改过的题目"));
        // 6 - 1 deleted + 1 new = 6. The unchanged size shows that a reload cannot tell from the
        // row count alone whether something happened.
        QCOMPARE(m->rowCount(), 6);
        QCOMPARE(f.tab->questionTotal(), 6);
    }

    void reloadSeesWritesOfAnotherConnection()
    {
        storeOne(makeQuestion("1"));
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        QCOMPARE(f.tab->questionTotal(), 1);
        // The command-line tool writes beside the running kiosk.
        sqlite3 *other = nullptr;
        // A plain SQLite connection knows nothing of the service, so the tab can find the new row
        // only by reading the database again.
        QCOMPARE(sqlite3_open(qPrintable(QuestionDbService::databasePath(m_dir.path())), &other), SQLITE_OK);
        // The insert runs outside a transaction and is therefore committed when sqlite3_exec
        // returns. Options C and D and the explanation are left out of it. The id is far above
        // that of the question stored before, which puts the row on top of the list.
        QCOMPARE(sqlite3_exec(other,
                              "INSERT INTO Question (id, content, correctAnswer, optionA, optionB, seqNumber, type) "
                              "VALUES (1000, 'x', 'A', 'a', 'b', '9', '判断题')",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(other);
        f.tab->loadQuestions();
        QVERIFY(f.waitLoaded());
        QCOMPARE(f.tab->questionTotal(), 2);
        QCOMPARE(f.tab->trueFalseCount(), 1);
        QCOMPARE(f.tab->questionList()->idAt(0), 1000);
    }

    void textsArriveOnlyForRowsAskedFor()
    {
        QList<Question> many;
        for (int i = 0; i < 300; ++i)
            many << makeQuestion(QString::number(i));
        // One call saves all 300, so the row count is known: question i ends up in row 299 - i.
        awaitTask(QuestionDbService().saveQuestions(many));
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        QuestionListModel *m = f.tab->questionList();
        QCOMPARE(m->rowCount(), 300);
        // Loading the list fetches no texts; the model knows its 300 rows while its cache is
        // empty.
        QVERIFY(m->cachedIds().isEmpty());
        // This read returns false and at the same time asks for the page around row 150. The spy
        // can be created after it, because the page arrives through the event loop and so not
        // before wait() runs.
        QCOMPARE(role(m, 150, QuestionListModel::LoadedRole).toBool(), false);
        QSignalSpy pages(m, &QuestionListModel::pageLoaded);
        QVERIFY(pages.wait());
        QVERIFY(role(m, 150, QuestionListModel::LoadedRole).toBool());
        // Row 150 from the top of 300 is question 299 - 150 = 149.
        QCOMPARE(role(m, 150, QuestionListModel::ChipTextRole).toString(), QStringLiteral("149"));
        // One row asked for brings in exactly one page, not the whole bank.
        QCOMPARE(m->cachedIds().size(), QuestionListModel::pageSize);
    }

    // ---- Deleting ----------------------------------------------------------------------

    void deleteOneThroughTheConfirmation()
    {
        // Two questions are stored so that the test can tell a single delete from one that takes
        // its neighbour too.
        const Question kept = storeOne(makeQuestion("keep"));
        const Question doomed = storeOne(makeQuestion("07"));
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        ConfirmSpy confirms;
        SnackSpy snacks;

        f.tab->deleteQuestion(doomed.id);
        // The question to the user may come up after deleteQuestion() has returned, so the test
        // waits for it. The count goes on to 2 for the second attempt, since the spy adds up over
        // the test.
        QTRY_COMPARE(confirms.count(), 1);
        QCOMPARE(confirms.lastRequest().value("title").toString(), QStringLiteral("删除这道题目？"));
        QCOMPARE(confirms.lastRequest().value("message").toString(), QStringLiteral("题目【07】删除后不可恢复。"));
        Notices::instance()->answer(confirms.lastId(), false);
        // A refused delete gives no signal to wait for. The pause gives a write started by mistake
        // the time to show up in the bank.
        QTest::qWait(50);
        QCOMPARE(storedBank().size(), 2);
        QCOMPARE(snacks.count(), 0);

        f.tab->deleteQuestion(doomed.id);
        QTRY_COMPARE(confirms.count(), 2);
        Notices::instance()->answer(confirms.lastId(), true);
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("已删除"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("题目数据已移除"));
        QCOMPARE(snacks.lastBackground(), QColor(0x16191F));
        // The notice appears before the list has been read again, so the total needs a wait of its
        // own.
        QTRY_COMPARE(f.tab->questionTotal(), 1);
        QCOMPARE(storedBank().first().id, kept.id);
        QCOMPARE(f.home.totals.last(), 1);
    }

    void emptyNumberInTheDeleteMessage()
    {
        // The message keeps its brackets around an empty number, whereas the card shows "?" for
        // the same question.
        const Question q = storeOne(makeQuestion(""));
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        ConfirmSpy confirms;
        f.tab->deleteQuestion(q.id);
        QTRY_COMPARE(confirms.count(), 1);
        QCOMPARE(confirms.lastRequest().value("message").toString(), QStringLiteral("题目【】删除后不可恢复。"));
    }

    void clearTheBankThroughTheConfirmation()
    {
        awaitTask(QuestionDbService().saveQuestions({makeQuestion("1"), makeQuestion("2")}));
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        ConfirmSpy confirms;
        SnackSpy snacks;
        f.tab->deleteALLQuestion();
        // No wait is needed here: clearing asks before deleteALLQuestion() returns, unlike the
        // delete of one question above.
        QCOMPARE(confirms.lastRequest().value("title").toString(), QStringLiteral("清空全部题库？"));
        QCOMPARE(confirms.lastRequest().value("message").toString(),
                 QStringLiteral("将删除数据库中存储的所有题目，操作无法恢复。"));
        Notices::instance()->answer(confirms.lastId(), false);
        QTest::qWait(50);
        QCOMPARE(storedBank().size(), 2);

        f.tab->deleteALLQuestion();
        Notices::instance()->answer(confirms.lastId(), true);
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("提示"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("题库已清空"));
        QTRY_COMPARE(f.tab->questionTotal(), 0);
        QVERIFY(storedBank().isEmpty());
        QCOMPARE(f.home.totals.last(), 0);

        // This third question is never answered in the test; cleanup() declines it.
        f.tab->deleteALLQuestion(); // asks on an empty bank too
        QCOMPARE(confirms.count(), 3);
    }

    // The console is left while a delete or "清空题库" is being written: the home screen
    // still learns the new size.
    void leavingDuringADeleteOrClearStillTellsHome_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<qint64>("left");
        // "left" is both the number of rows that should remain of two and the total the home
        // screen should hear last.
        QTest::newRow("delete one") << false << qint64(1);
        QTest::newRow("clear the bank") << true << qint64(0);
    }
    void leavingDuringADeleteOrClearStillTellsHome()
    {
        QFETCH(bool, clear);
        QFETCH(qint64, left);
        storeOne(makeQuestion("1"));
        const Question doomed = storeOne(makeQuestion("2"));
        // The fake home is put into the registry before the tab exists, and the fixture is told to
        // use the one found there. It therefore outlives the fixture and can still be asked after
        // the console is gone.
        FakeHome *home = FakeHome::registerLive();
        auto f = std::make_unique<TabFixture<BankLogic>>(ConsoleFixture::registryHome);
        QVERIFY(f->waitLoaded());
        // value() with a default of -1 copes with a list that is still empty, where last() would
        // be out of bounds. Waiting for 2 also keeps this first total from being mistaken for the
        // one after the write.
        QTRY_COMPARE(home->totals.value(home->totals.size() - 1, -1), 2);
        ConfirmSpy confirms;
        if (clear)
            f->tab->deleteALLQuestion();
        else
            f->tab->deleteQuestion(doomed.id);
        QTRY_COMPARE(confirms.count(), 1);
        Notices::instance()->answer(confirms.lastId(), true); // the write starts
        // Leaving and destroying the tab follow the answer with no wait between them, so the event
        // loop has no chance to finish the write first. The new total must then come from
        // something that does not depend on the tab.
        f->leave();
        f.reset();
        QTRY_COMPARE(home->totals.last(), left);
        QCOMPARE(storedBank().size(), left);
    }

    // ---- The editor --------------------------------------------------------------------

    void editorOpensWithTheStoredAnswer_data()
    {
        // "single" and "multi" are the two places an answer can open in, and a row expects the
        // other one to be empty. The stored text is trimmed, true/false words turn into letters,
        // and a multiple answer is split at commas and semicolons, full-width ones included, in
        // stored order. An unknown word is kept as it is, so that saving can refuse it.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("single");
        QTest::addColumn<QStringList>("multi");
        QTest::addColumn<int>("panel");
        QTest::newRow("true word") << "判断题" << " 正确 " << "A" << QStringList() << int(QuestionEditor::TrueFalse);
        QTest::newRow("false letter") << "判断题" << "B" << "B" << QStringList() << int(QuestionEditor::TrueFalse);
        QTest::newRow("true 对") << "判断题" << "对" << "A" << QStringList() << int(QuestionEditor::TrueFalse);
        QTest::newRow("false ×") << "判断题" << " × " << "B" << QStringList() << int(QuestionEditor::TrueFalse);
        QTest::newRow("unknown word") << "判断题" << "也许" << "也许" << QStringList() << int(QuestionEditor::TrueFalse);
        QTest::newRow("multi mixed") << "多选题" << "C，A; D" << "" << QStringList{"C", "A", "D"}
                                     << int(QuestionEditor::Multiple);
        QTest::newRow("single") << "单选题" << " B " << "B" << QStringList() << int(QuestionEditor::Single);
        // A type outside the three gets the single-choice panel and keeps its own name, so the
        // question can be edited without being turned into another type.
        QTest::newRow("other type") << "问答" << "X" << "X" << QStringList() << int(QuestionEditor::Single);
    }
    void editorOpensWithTheStoredAnswer()
    {
        QFETCH(QString, type);
        QFETCH(QString, stored);
        Question q = makeQuestion("1", type);
        q.correctAnswer = stored;
        // An editor built from a question is in edit mode; one built without, as in
        // anyTypeTapClearsTheAnswer, adds a new question. Neither needs a tab or a bank.
        QuestionEditor editor(q);
        QVERIFY(editor.isEdit());
        QCOMPARE(editor.selectedType(), type);
        QTEST(editor.singleAnswer(), "single");
        QTEST(editor.multiAnswers(), "multi");
        QTEST(int(editor.panel()), "panel");
        QCOMPARE(editor.contentField()->text(), q.content);
        QCOMPARE(editor.optionDField()->text(), QString()); // none shows empty
    }

    void anyTypeTapClearsTheAnswer()
    {
        QuestionEditor editor;
        // A new question starts as single choice, so a user who never touches the type still saves
        // a valid one.
        QCOMPARE(editor.selectedType(), QStringLiteral("单选题"));
        editor.optionAField()->setText(QStringLiteral("甲"));
        editor.selectType(QStringLiteral("多选题"));
        editor.tapAnswer(QStringLiteral("C"));
        editor.tapAnswer(QStringLiteral("A"));
        editor.tapAnswer(QStringLiteral("B"));
        editor.tapAnswer(QStringLiteral("B")); // off again
        // Letters stay in the order they were tapped, C before A, and B is gone after its second
        // tap. Sorting happens at the save, as addStoresTrimmedTextsAndSortedAnswers shows.
        QCOMPARE(editor.multiAnswers(), (QStringList{"C", "A"}));
        editor.selectType(QStringLiteral("多选题")); // the selected segment
        // Tapping the type that is already selected clears as well; the clearing hangs on the tap
        // and not on a change of type.
        QVERIFY(editor.multiAnswers().isEmpty());
        editor.tapAnswer(QStringLiteral("D"));
        // D is chosen under both types in turn, so that the last switch would reveal an answer
        // left behind in either the list or the single value.
        editor.selectType(QStringLiteral("单选题"));
        editor.tapAnswer(QStringLiteral("D"));
        editor.selectType(QStringLiteral("判断题"));
        QVERIFY(editor.singleAnswer().isEmpty());
        QVERIFY(editor.multiAnswers().isEmpty());
        // The texts survive each change of type; just the answer is dropped.
        QCOMPARE(editor.optionAField()->text(), QStringLiteral("甲"));
    }

    // The checks run in this order: text, number of answers, then the options behind the chosen
    // letters. The first row breaks the first two rules at once and must report the text.
    // "warning" is false for the missing text, which is shown in the error colour, and true for
    // the answer problems.
    void checksInOrder_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("warning");
        const QString twoAnswers =
            QStringLiteral("多选题至少需要 2 个正确答案；如果只有一个答案，请把题型改为单选题");
        QTest::newRow("spaces only") << "   " << "多选题" << QStringList() << "题目内容不能为空" << false;
        QTest::newRow("multi none") << "题" << "多选题" << QStringList() << twoAnswers << true;
        QTest::newRow("multi one") << "题" << "多选题" << QStringList{"A"} << twoAnswers << true;
        QTest::newRow("single none") << "题" << "单选题" << QStringList() << "请设置正确答案" << true;
        QTest::newRow("true/false none") << "题" << "判断题" << QStringList() << "请设置正确答案" << true;
        // The options are left empty: a letter chosen names no option a visitor could pick.
        QTest::newRow("single, empty option")
            << "题" << "单选题" << QStringList{"C"} << "正确答案 C 的选项内容为空：请填写选项 C，或改选其他答案" << true;
        // Both options are empty and B was tapped first, yet the message names A: the letters are
        // checked in alphabetical order.
        QTest::newRow("multi, empty option")
            << "题" << "多选题" << QStringList{"B", "A"} << "正确答案 A 的选项内容为空：请填写选项 A，或改选其他答案"
            << true;
        QTest::newRow("true/false, empty option")
            << "题" << "判断题" << QStringList{"B"} << "正确答案 B 的选项内容为空：请填写选项 B，或改选其他答案" << true;
    }
    void checksInOrder()
    {
        QFETCH(QString, content);
        QFETCH(QString, type);
        QFETCH(QStringList, taps);
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        SnackSpy snacks;
        f.tab->showAddDialog();
        QuestionEditor *editor = f.tab->editor();
        QVERIFY(editor);
        editor->contentField()->setText(content);
        // The type has to be set before the taps, because selecting it clears the answer.
        editor->selectType(type);
        for (const QString &t : taps)
            editor->tapAnswer(t);
        f.tab->saveQuestion();
        // The refusal is there as soon as saveQuestion() returns, since these checks need no
        // database.
        QCOMPARE(snacks.count(), 1);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("无法保存"));
        QTEST(snacks.lastMessage(), "message");
        QFETCH(bool, warning);
        QCOMPARE(snacks.lastBackground(), warning ? QColor(0xE08700) : QColor(0xDC3545));
        QCOMPARE(f.tab->editor(), editor); // still open, as entered
        QCOMPARE(editor->contentField()->text(), content);
        // An answer that cannot be saved is marked with the reason under it.
        const bool aboutTheAnswer = snacks.lastMessage() != QStringLiteral("题目内容不能为空");
        // A missing text is reported by the notice alone. Answer problems also stay on the editor,
        // with the same words as the notice.
        QCOMPARE(editor->answerError(), aboutTheAnswer ? snacks.lastMessage() : QString());
        // Leaves time for a write that should not have started before the bank is checked for
        // being empty.
        QTest::qWait(30);
        QVERIFY(storedBank().isEmpty());
    }

    // A true/false answer stored as a word opens chosen and is saved as its letter; one
    // that is no true/false word is refused until 正确 or 错误 is chosen.
    void editorSavesTrueFalseWordsAsLetters_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("saved");
        // The words cover lower and upper case, the full-width "ｔ", and both the letter X and the
        // sign ×. Each is stored directly, as an import or another tool might have left it.
        for (const char *w : {"对", "是", "√", "T", "TRUE", "ｔ"})
            QTest::newRow(w) << QString::fromUtf8(w) << "A";
        for (const char *w : {"错", "否", "×", "F", "false", "X"})
            QTest::newRow(w) << QString::fromUtf8(w) << "B";
    }
    void editorSavesTrueFalseWordsAsLetters()
    {
        QFETCH(QString, stored);
        Question q = makeQuestion("1", QStringLiteral("判断题"));
        q.correctAnswer = stored;
        q = storeOne(q);
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        SnackSpy snacks;
        f.tab->editQuestion(q.id);
        QTRY_VERIFY(f.tab->editor());
        // Saved without a single tap: the word became a letter when the editor opened, so an
        // unchanged save is enough to normalise the bank.
        f.tab->saveQuestion();
        QTRY_VERIFY(!f.tab->editor());
        QCOMPARE(snacks.lastTitle(), QStringLiteral("保存成功"));
        QTEST(storedBank().first().correctAnswer, "saved");
    }

    void editorRefusesAnAnswerNoVisitorCanGetRight()
    {
        Question q = makeQuestion("1", QStringLiteral("判断题"));
        // This word is neither true nor false, so the editor keeps it as the answer. It is refused
        // with a message of its own, different from the one for no answer at all.
        q.correctAnswer = QStringLiteral("也许");
        q = storeOne(q);
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        SnackSpy snacks;
        f.tab->editQuestion(q.id);
        QTRY_VERIFY(f.tab->editor());
        QuestionEditor *editor = f.tab->editor();
        QSignalSpy marks(editor, &QuestionEditor::answerErrorChanged);
        f.tab->saveQuestion();
        QCOMPARE(snacks.lastTitle(), QStringLiteral("无法保存"));
        QCOMPARE(editor->answerError(), QStringLiteral("请选择「正确」或「错误」"));
        QCOMPARE(f.tab->editor(), editor);
        editor->tapAnswer(QStringLiteral("B"));
        QVERIFY(editor->answerError().isEmpty());
        // One change set the mark and one cleared it, so the tap on B does not signal more than
        // once.
        QCOMPARE(marks.count(), 2);

        // A letter whose option was emptied: marked; filling the option clears the mark.
        editor->optionBField()->setText(QString());
        // The letter B is valid, but its option is now empty, so the save gets past the first
        // check and stops at the next one. The text typed into option B is then enough to clear
        // the mark, with no new tap.
        f.tab->saveQuestion();
        QCOMPARE(editor->answerError(), QStringLiteral("正确答案 B 的选项内容为空：请填写选项 B，或改选其他答案"));
        editor->optionBField()->setText(QStringLiteral("错误"));
        QVERIFY(editor->answerError().isEmpty());
        f.tab->saveQuestion();
        QTRY_VERIFY(!f.tab->editor());
        QCOMPARE(storedBank().first().correctAnswer, QStringLiteral("B"));
    }

    void addStoresTrimmedTextsAndSortedAnswers()
    {
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        SnackSpy snacks;
        f.tab->showAddDialog();
        QuestionEditor *e = f.tab->editor();
        QVERIFY(!e->isEdit());
        // The blanks around the texts are there to be trimmed. The explanation is nothing but
        // blanks and must end up as an empty text, and option D is not touched at all.
        e->seqNumberField()->setText(QStringLiteral(" 01 "));
        e->contentField()->setText(QStringLiteral("  哪些是偶数？ "));
        e->optionAField()->setText(QStringLiteral(" 2"));
        e->optionBField()->setText(QStringLiteral("3 "));
        e->optionCField()->setText(QStringLiteral("4"));
        e->explanationField()->setText(QStringLiteral("   "));
        e->selectType(QStringLiteral("多选题"));
        e->tapAnswer(QStringLiteral("C"));
        e->tapAnswer(QStringLiteral("A"));
        // The QPointer turns null when the editor object is destroyed. The tab lets go of the
        // editor first and the object may be freed a little later, hence the two waits.
        QPointer<QuestionEditor> closed = e;
        f.tab->saveQuestion();
        QTRY_VERIFY(!f.tab->editor());
        QTRY_VERIFY(!closed); // released
        QCOMPARE(snacks.lastTitle(), QStringLiteral("创建成功"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("新题目已添加"));
        const QList<Question> bank = storedBank();
        QCOMPARE(bank.size(), 1);
        const Question &q = bank.first();
        QCOMPARE(q.seqNumber, QStringLiteral("01"));
        QCOMPARE(q.content, QStringLiteral("哪些是偶数？"));
        QCOMPARE(q.optionA, QStringLiteral("2"));
        QCOMPARE(q.optionB, QStringLiteral("3"));
        QCOMPARE(q.optionC, QStringLiteral("4"));
        QCOMPARE(q.optionD, QString("")); // empty, not none
        QCOMPARE(q.explanation, QString(""));
        QCOMPARE(q.type, QStringLiteral("多选题"));
        // Tapped as C, then A; stored sorted and joined with a semicolon, the form that the card
        // splits.
        QCOMPARE(q.correctAnswer, QStringLiteral("A;C"));
        QTRY_COMPARE(f.tab->questionTotal(), 1);
    }

    void editKeepsTheIdAndAnOddType()
    {
        // Two questions whose type or answer is not in standard form: one must come through the
        // edit untouched, the other converted.
        Question stored = makeQuestion("5", QStringLiteral("问答"));
        stored.correctAnswer = QStringLiteral("B");
        stored = storeOne(stored);
        Question tf = makeQuestion("6", QStringLiteral("判断题"));
        tf.correctAnswer = QStringLiteral("正确");
        tf = storeOne(tf);
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        SnackSpy snacks;

        f.tab->editQuestion(stored.id);
        QTRY_VERIFY(f.tab->editor());
        QVERIFY(f.tab->editor()->isEdit());
        f.tab->editor()->contentField()->setText(QStringLiteral("新题干"));
        f.tab->saveQuestion();
        QTRY_VERIFY(!f.tab->editor());
        QCOMPARE(snacks.lastTitle(), QStringLiteral("保存成功"));
        QCOMPARE(snacks.lastMessage(), QStringLiteral("题目已同步至数据库"));

        f.tab->editQuestion(tf.id);
        QTRY_VERIFY(f.tab->editor());
        // The stored 正确 opens as A, and the save below writes that letter back although nothing
        // was edited.
        QCOMPARE(f.tab->editor()->singleAnswer(), QStringLiteral("A"));
        f.tab->saveQuestion();
        QTRY_VERIFY(!f.tab->editor());

        const QList<Question> bank = storedBank();
        QCOMPARE(bank.size(), 2);
        // The same ids and a bank of two show that the edit replaced the row and did not add one.
        QCOMPARE(bank[0].id, stored.id);
        QCOMPARE(bank[0].content, QStringLiteral("新题干"));
        QCOMPARE(bank[0].type, QStringLiteral("问答"));
        QCOMPARE(bank[0].correctAnswer, QStringLiteral("B"));
        QCOMPARE(bank[1].correctAnswer, QStringLiteral("A"));
    }

    void secondSaveWhileWritingDoesNothing()
    {
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        SnackSpy snacks;
        // Counts how often the tab's editor appears or goes. A second save that got through would
        // close it twice or bring a second notice.
        QSignalSpy editorChanges(f.tab.get(), &BankLogic::editorChanged);
        f.tab->showAddDialog();
        QuestionEditor *e = f.tab->editor();
        e->contentField()->setText(QStringLiteral("题"));
        e->optionAField()->setText(QStringLiteral("甲"));
        e->tapAnswer(QStringLiteral("A"));
        f.tab->saveQuestion();
        // The flag is up before saveQuestion() returns, so a second tap finds it set even when no
        // event has run in between.
        QVERIFY(e->saving());
        f.tab->saveQuestion(); // tapped again during the write
        f.tab->saveQuestion();
        QTRY_VERIFY(!f.tab->editor());
        // Gives a second write time to land, so that the bank and the notices are compared after
        // it would have shown.
        QTest::qWait(50);
        QCOMPARE(storedBank().size(), 1);
        QCOMPARE(snacks.titles(), QStringList{QStringLiteral("创建成功")});
        QCOMPARE(editorChanges.count(), 2); // opened, closed once
    }

    void cancelDiscardsTheChanges()
    {
        const Question q = storeOne(makeQuestion("1"));
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        f.tab->editQuestion(q.id);
        QTRY_VERIFY(f.tab->editor());
        // Watches the object itself: cancelling must free the editor as well as hide it.
        QPointer<QuestionEditor> e = f.tab->editor();
        e->contentField()->setText(QStringLiteral("不要"));
        f.tab->closeEditor();
        QVERIFY(!f.tab->editor());
        QTRY_VERIFY(!e);
        // Compares the whole question, so a change that slipped into another field would show too.
        QCOMPARE(storedBank().first(), q);
    }

    // The editor's picture: picked through the file picker (a file that is no picture is
    // refused with the reason and changes nothing), stored with the question, replaced,
    // removed; the card names it for its thumbnail.
    void editorPicksReplacesAndRemovesThePicture()
    {
        const Question stored = storeOne(makeQuestion("1"));
        // The size matters below: decoding the stored picture must give 640 x 480 again.
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor(10, 120, 200));
        const QString photo = m_dir.filePath(QStringLiteral("照片.jpg"));
        QVERIFY(image.save(photo, "jpeg"));
        const QString other = m_dir.filePath(QStringLiteral("另一张.png"));
        QVERIFY(image.scaled(100, 100).save(other, "png"));
        const QString notPicture = m_dir.filePath(QStringLiteral("假的.png"));
        // The name ends in .png but the bytes are text, so the refusal has to come from reading
        // the content. The file is closed before it is picked, so that its bytes are on disk.
        QFile fake(notPicture);
        QVERIFY(fake.open(QIODevice::WriteOnly) && fake.write("not a picture") > 0);
        fake.close();

        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        SnackSpy snacks;
        f.tab->editQuestion(stored.id);
        QTRY_VERIFY(f.tab->editor());
        QuestionEditor *e = f.tab->editor();
        QVERIFY(!e->hasPicture());

        f.picker->answer = {notPicture};
        f.tab->pickEditorPicture();
        // Relies on the busy flag being up when pickEditorPicture() returns; the wait then ends
        // when the file has been judged, and the notice is there to compare.
        QTRY_VERIFY(!e->pictureBusy());
        QCOMPARE(snacks.lastTitle(), QStringLiteral("无法使用该图片"));
        QVERIFY(!e->hasPicture());
        QVERIFY(f.picker->requests.last().nameFilters.first().contains(QStringLiteral("*.png")));

        f.picker->answer = {photo};
        f.tab->pickEditorPicture();
        QTRY_VERIFY(e->hasPicture() && !e->pictureBusy());
        QVERIFY(!e->picturePreview().isNull());
        f.tab->saveQuestion();
        QTRY_VERIFY(!f.tab->editor());
        Question saved = storedBank().first();
        // The picture's key is the hash of the file's own bytes, so a photo of this size is stored
        // as it is and not encoded again.
        QCOMPARE(saved.picture, BankPictures::hashOf([&] {
                     QFile file(photo);
                     file.open(QIODevice::ReadOnly);
                     return file.readAll();
                 }()));
        QCOMPARE(BankPictures::decode(*awaitTask(QuestionDbService().getPicture(saved.picture)).value).size(),
                 QSize(640, 480));
        // The card gets the key in hexadecimal, and only after the list has been reloaded
        // following the save, hence the wait.
        QTRY_COMPARE(role(f.tab->questionList(), 0, QuestionListModel::PictureRole).toString(),
                     QString::fromLatin1(saved.picture.toHex()));

        // Opened again, it shows the stored picture; replaced by another one.
        f.tab->editQuestion(stored.id);
        QTRY_VERIFY(f.tab->editor());
        // Each opening makes a new editor and the previous one is freed after its save, so the
        // pointer must be fetched again.
        e = f.tab->editor();
        QVERIFY(e->hasPicture());
        // hasPicture() is known from the question at once, while the preview has to be read from
        // the database and arrives later.
        QTRY_VERIFY(!e->picturePreview().isNull());
        f.picker->answer = {other};
        f.tab->pickEditorPicture();
        QTRY_VERIFY(!e->pictureBusy() && e->newPicture());
        f.tab->saveQuestion();
        QTRY_VERIFY(!f.tab->editor());
        const QByteArray replaced = storedBank().first().picture;
        QVERIFY(replaced != saved.picture);
        // One hash remains: the save that replaced the picture also dropped the old one, which no
        // question uses any more.
        QCOMPARE(*awaitTask(QuestionDbService().pictureHashes()).value, QSet<QByteArray>{replaced});

        // Removed.
        f.tab->editQuestion(stored.id);
        QTRY_VERIFY(f.tab->editor());
        // Removing takes effect with the save. The question then holds no key, and the picture it
        // used last is gone from the store too.
        f.tab->editor()->removePicture();
        f.tab->saveQuestion();
        QTRY_VERIFY(!f.tab->editor());
        QVERIFY(storedBank().first().picture.isEmpty());
        QVERIFY(awaitTask(QuestionDbService().pictureHashes()).value->isEmpty());
    }

    // ---- The import --------------------------------------------------------------------

    void importOutcomes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QColor>("tone");
        QTest::addColumn<int>("stored");
        // Ten rows are written, of which rows 3 and 7 have no text, so 10 - 2 = 8 are stored.
        QTest::newRow("count") << "rows" << "导入成功" << "已成功导入 8 道题目" << QColor(0x12A150) << 8;
        QTest::newRow("no rows") << "header" << "提示" << "未在 Excel 中找到有效题目数据" << QColor(0xE08700) << 0;
        QTest::newRow("unreadable") << "junk" << "导入失败" << "文件解析失败，请确保是标准的 .xlsx 文件"
                                    << QColor(0xDC3545) << 0;
    }
    void importOutcomes()
    {
        QFETCH(QString, file);
        const QVariantList header{"序号", "题型", "题目", "A", "B", "C", "D", "答案", "解析"};
        QString path;
        if (file == QLatin1String("rows")) {
            QList<QVariantList> rows{header};
            for (int i = 1; i <= 10; ++i) {
                const QString content = i == 3 || i == 7 ? QString() : QStringLiteral("题 %1").arg(i);
                rows << QVariantList{i, "单选题", content, "甲", "乙", "", "", "A", ""};
            }
            path = workbook(QStringLiteral("rows.xlsx"), rows);
        } else if (file == QLatin1String("header")) {
            path = workbook(QStringLiteral("header.xlsx"), {header});
        } else {
            path = m_dir.filePath(QStringLiteral("junk.xlsx"));
            // The file closes at the end of this block, which flushes its bytes before the import
            // opens it.
            QFile junk(path);
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write("not a workbook");
        }

        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        SnackSpy snacks;
        f.picker->answer = {path};
        // The choice of mode comes before the workbook is read, so even the file that is no
        // workbook gets as far as the choice and fails afterwards.
        importAs(*f.tab);
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(f.picker->requests.size(), 1);
        QCOMPARE(f.picker->requests.first().nameFilters, QStringList{QStringLiteral("Excel 工作簿 (*.xlsx)")});
        QCOMPARE(f.picker->requests.first().multiple, false);
        QTEST(snacks.lastTitle(), "title");
        QTEST(snacks.lastMessage(), "message");
        QTEST(snacks.lastBackground(), "tone");
        QFETCH(int, stored);
        QCOMPARE(storedBank().size(), stored);
        QTRY_COMPARE(f.tab->questionTotal(), stored);
        QVERIFY(!f.tab->importing());
        // Waits separately because the home screen is told in its own step after the import.
        if (stored)
            QTRY_COMPARE(f.home.totals.last(), stored);
    }

    // The three answers after the workbook is picked, and cancelling: the bank holds "1"
    // (answered twice, once rightly) and "2"; the workbook "1" unchanged and a new "3".
    void importChoices_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("bank");
        QTest::addColumn<QString>("message");
        QTest::newRow("append") << int(ImportMode::append) << QStringList{"1", "2", "1", "3"}
                                << QStringLiteral("已成功导入 2 道题目");
        QTest::newRow("skip existing") << int(ImportMode::skipExisting) << QStringList{"1", "2", "3"}
                                       << QStringLiteral("已导入 1 道新题目，跳过题库中已有的 1 道");
        QTest::newRow("replace") << int(ImportMode::replace) << QStringList{"1", "3"}
                                 << QStringLiteral("题库已替换为工作簿中的 2 道题目，未改动的题目保留作答统计");
        // -1 is no import mode and stands for cancelling the choice; the empty message means that
        // no notice may appear.
        QTest::newRow("cancel") << -1 << QStringList{"1", "2"} << QString();
    }
    void importChoices()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, bank);
        QFETCH(QString, message);
        const QList<Question> before =
            *awaitTask(QuestionDbService().saveQuestions({makeQuestion("1"), makeQuestion("2")})).value;
        // One right and one wrong answer for "1", which the last check expects as 2 answers with 1
        // right.
        awaitTask(QuestionDbService().recordAnswers({{before[0].id, true}, {before[0].id, false}}));
        // Writes a question as a workbook row from the same makeQuestion() that filled the bank,
        // so "1" matches the stored one field by field. Option D is an empty cell here while the
        // stored question has none; the two must still count as equal, or skipping and replacing
        // would treat "1" as new.
        auto row = [](const QString &tag) {
            const Question q = makeQuestion(tag);
            return QVariantList{q.seqNumber, q.type, q.content, q.optionA, q.optionB, *q.optionC, "", q.correctAnswer,
                                *q.explanation};
        };
        const QString path = workbook(QStringLiteral("again.xlsx"), {{"h"}, row("1"), row("3")});

        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        SnackSpy snacks;
        ConfirmSpy confirms;
        f.picker->answer = {path};
        f.tab->importExcel();
        // The choice shows the file's name without its folder.
        QTRY_COMPARE(f.tab->importChoiceFile(), QStringLiteral("again.xlsx"));
        QVERIFY(f.tab->importPicking()); // the button stays off while asked
        f.tab->chooseImport(mode);
        if (mode == int(ImportMode::replace)) {
            // Replacing is the one mode that asks a second time, because it removes questions: "2"
            // is not in the workbook and goes. The button is already free while this question is
            // open, and answering yes starts the import.
            QCOMPARE(confirms.count(), 1); // asked again
            QCOMPARE(confirms.lastRequest().value("title").toString(), QStringLiteral("替换整个题库？"));
            QVERIFY(!f.tab->importPicking());
            Notices::instance()->answer(confirms.lastId(), true);
        } else {
            QCOMPARE(confirms.count(), 0);
        }
        if (message.isEmpty()) {
            QTest::qWait(50);
            QCOMPARE(snacks.count(), 0);
        } else {
            QTRY_COMPARE(snacks.count(), 1);
            QCOMPARE(snacks.lastMessage(), message);
        }
        QVERIFY(f.tab->importChoiceFile().isEmpty());
        QTRY_VERIFY(!f.tab->importPicking() && !f.tab->importing());
        QStringList tags;
        const QList<Question> after = storedBank();
        // The numbers in stored order tell the modes apart: append adds a second "1" and "3", skip
        // adds just "3", replace leaves "1" and "3".
        for (const Question &q : after)
            tags << q.seqNumber;
        QCOMPARE(tags, bank);
        // The unchanged question keeps its answer counts in every case.
        const auto counts = *awaitTask(QuestionDbService().getAnswerCounts()).value;
        // after[0] is the "1" that was answered. Its counts survive a replace too, so an unchanged
        // question must not be deleted and inserted anew without them.
        QCOMPARE(counts.value(after[0].id), (AnswerCounts{2, 1}));
    }

    // Leaving the console while the choice is open imports nothing and frees the button.
    void leavingWhileAskedImportsNothing()
    {
        awaitTask(QuestionDbService().saveQuestions({makeQuestion("1")}));
        auto f = std::make_unique<TabFixture<BankLogic>>();
        QVERIFY(f->waitLoaded());
        f->picker->answer = {workbook(QStringLiteral("left.xlsx"), {{"h"}, {1, "单选题", "新", "甲", "乙", "", "", "A", ""}})};
        f->tab->importExcel();
        QTRY_VERIFY(!f->tab->importChoiceFile().isEmpty());
        // Destroys the tab with the choice still open, without leave() being called first.
        f.reset();
        TabFixture<BankLogic> again;
        // The picking state is shared between consoles, so a choice that was never released would
        // leave the button off in this new tab.
        QVERIFY(!again.tab->importPicking());
        QTest::qWait(50);
        QCOMPARE(storedBank().size(), 1);
    }

    void importReportShowsCountsAndTheFirstRows()
    {
        const QVariantList header{"序号", "题型", "题目"};
        QList<QVariantList> rows{header};
        for (int i = 1; i <= 60; ++i)
            rows << QVariantList{i, "问答", QStringLiteral("题 %1").arg(i), "甲", "乙", "", "", "A"};
        // The one row without a text; it is skipped, while the 60 rows of unknown type above are
        // imported and merely flagged.
        rows << QVariantList{61, "单选题", QVariant(), "只有选项"};
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        SnackSpy snacks;
        f.picker->answer = {workbook(QStringLiteral("warnings.xlsx"), rows)};
        importAs(*f.tab);
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("导入成功")); // the notice stays as it was
        // The report may be filled in after the notice has been shown.
        QTRY_VERIFY(!f.tab->importReport().isEmpty());
        const QVariantMap report = f.tab->importReport();
        QCOMPARE(report.value("subtitle").toString(), QStringLiteral("已导入 60 道题目，跳过 1 行，60 处需要检查"));
        const QVariantList counts = report.value("counts").toList();
        QCOMPARE(counts.size(), 2);
        QCOMPARE(counts[0].toMap().value("label").toString(), QStringLiteral("题目内容为空，已跳过"));
        QCOMPARE(counts[0].toMap().value("count").toInt(), 1);
        QCOMPARE(counts[1].toMap().value("count").toInt(), 60);
        const QVariantList shown = report.value("rows").toList();
        // 60 flagged rows and 1 skipped one make 61 entries. The dialog lists up to the limit and
        // gives the rest as a number: 11 more, so the limit is 50.
        QCOMPARE(shown.size(), BankLogic::reportRowLimit);
        // The first question is in row 2 of the sheet, as the header takes row 1.
        QCOMPARE(shown[0].toMap().value("row").toString(), QStringLiteral("第 2 行"));
        QCOMPARE(shown[0].toMap().value("text").toString(), QStringLiteral("题型「问答」不是单选题、多选题或判断题"));
        QCOMPARE(report.value("more").toInt(), 11);
        f.tab->closeImportReport();
        QVERIFY(f.tab->importReport().isEmpty());

        // Short types and true/false words are taken and said so; a true/false answer that
        // is neither A nor B is refused with its row.
        f.picker->answer = {workbook(QStringLiteral("short.xlsx"),
                                     {header,
                                      {1, "单选", "短题型", "甲", "乙", "", "", "B"},
                                      {2, "判断", "对错词", "正确", "错误", "", "", "对"},
                                      {3, "判断题", "错词", "正确", "错误", "", "", "×"},
                                      {4, "判断题", "也许", "正确", "错误", "", "", "也许"}})};
        importAs(*f.tab);
        QTRY_COMPARE(snacks.count(), 2);
        QTRY_VERIFY(!f.tab->importReport().isEmpty());
        // Rows 1 and 2 of the data have short types, rows 2 and 3 have answer words, and row 4 is
        // refused. That gives 3 imported, 1 skipped, and 2 for each conversion, with the second
        // row counted in both.
        const QVariantMap converted = f.tab->importReport();
        QCOMPARE(converted.value("subtitle").toString(),
                 QStringLiteral("已导入 3 道题目，跳过 1 行；简写题型 2 行、判断题答案词 2 行已按标准写法导入"));
        // value(0) yields an empty map when no row was reported, so the next check fails with a
        // plain message instead of reading past the end.
        const QVariantMap refused = converted.value("rows").toList().value(0).toMap();
        QCOMPARE(refused.value("row").toString(), QStringLiteral("第 5 行"));
        QCOMPARE(refused.value("text").toString(), QStringLiteral("跳过：判断题答案「也许」不是 A（正确）或 B（错误）"));
        QVERIFY(refused.value("skipped").toBool());
        f.tab->closeImportReport();

        // A clean import opens no report.
        f.picker->answer = {workbook(QStringLiteral("clean.xlsx"), {header, {1, "单选题", "新题", "甲", "乙", "", "", "B"}})};
        importAs(*f.tab);
        QTRY_COMPARE(snacks.count(), 3);
        // There is no signal for a report that stays away, so the test waits briefly after the
        // notice before it looks.
        QTest::qWait(20);
        QVERIFY(f.tab->importReport().isEmpty());
    }

    void cancelledPickerDoesNothing()
    {
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        SnackSpy snacks;
        f.picker->answer = {};
        f.tab->importExcel();
        // Nothing announces a cancelled pick, so the pause stands in for the end of the task.
        QTest::qWait(50);
        QCOMPARE(f.picker->requests.size(), 1);
        QCOMPARE(snacks.count(), 0);
        QVERIFY(!f.tab->importing());
    }

    // The button is off from the tap: a second tap while the dialog is open opens no
    // second dialog, also from a console opened meanwhile.
    void importIsBusyWhileItsDialogIsOpen()
    {
        const QString path = workbook(QStringLiteral("one.xlsx"), {{"h"}, {1, "单选题", "题", "甲", "乙", "", "", "A", ""}});
        auto f = std::make_unique<TabFixture<BankLogic>>();
        QVERIFY(f->waitLoaded());
        // A held picker keeps its answer back until release(), which stands for a dialog left
        // open.
        f->picker->held = true;
        f->picker->answer = {};
        f->tab->importExcel();
        // Two separate states: picking covers the dialog and the choice, importing covers the
        // reading and writing. Either one blocks a new import.
        QVERIFY(f->tab->importPicking());
        QVERIFY(!f->tab->importing());
        f->tab->importExcel();
        QCOMPARE(f->picker->requests.size(), 1);
        f->picker->release(); // cancelled
        QTRY_VERIFY(!f->tab->importPicking());

        f->picker->answer = {path};
        f->tab->importExcel();
        QVERIFY(f->tab->importPicking());
        // The second console has its own picker, so an import it started would be visible there.
        // It sees the first one's dialog as busy because the state belongs to no single tab.
        TabFixture<BankLogic> other;
        QVERIFY(other.tab->importPicking());
        other.tab->importExcel();
        QVERIFY(other.picker->requests.isEmpty());
        f->picker->release();
        // Still busy while the choice is asked.
        QTRY_COMPARE(f->tab->importChoiceFile(), QStringLiteral("one.xlsx"));
        QVERIFY(f->tab->importPicking());
        f->tab->chooseImport(int(ImportMode::append));
        // Picking ends when the mode is chosen and the import takes over, so each state is waited
        // for in turn. The longer timeout allows for slow machines.
        QTRY_VERIFY(!f->tab->importPicking());
        QTRY_VERIFY_WITH_TIMEOUT(!f->tab->importing(), 20000);
        QTRY_COMPARE(f->tab->questionTotal(), 1);
    }

    void importShowsProgressAndRefusesASecondOne()
    {
        QList<QVariantList> rows{{"h"}};
        // So many rows keep the import running long enough for the checks below to find it under
        // way.
        for (int i = 1; i <= 20000; ++i)
            rows << QVariantList{i, "单选题", QStringLiteral("题 %1").arg(i), "甲", "乙", "", "", "A", ""};
        const QString path = workbook(QStringLiteral("big.xlsx"), rows);
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        QSignalSpy importing(f.tab.get(), &BankLogic::importingChanged);
        f.picker->answer = {path};
        importAs(*f.tab);
        // True as soon as the choice is answered, with no event loop run in between; a tap right
        // afterwards is therefore refused.
        QVERIFY(f.tab->importing());
        f.tab->importExcel(); // the button is off meanwhile
        QCOMPARE(f.picker->requests.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!f.tab->importing(), 20000);
        // A poll after the end must find nothing to do. Had it signalled again, the count below
        // would be 4.
        f.tab->pollImportProgress();
        QCOMPARE(importing.count(), 3); // the dialog opened, the import started, it ended
        QTRY_COMPARE(f.tab->questionTotal(), 20000);
    }

    // ---- Export and template --------------------------------------------------------------

    void exportAndTemplateThroughTheSaveDialog()
    {
        awaitTask(QuestionDbService().saveQuestions({makeQuestion("1"), makeQuestion("2")}));
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        SnackSpy snacks;
        f.picker->answer = {m_dir.filePath(QStringLiteral("导出"))}; // no suffix typed
        f.tab->exportBank();
        QTRY_COMPARE(snacks.count(), 1);
        // A copy of the request, because later exports add to the list it comes from.
        const FilePicker::Request asked = f.picker->requests.last();
        QVERIFY(asked.save);
        QCOMPARE(asked.suggestedName, BankLogic::exportFileName(QDate::currentDate()));
        // A fixed date shows the zero padding: 7 March 2026 becomes 20260307.
        QCOMPARE(BankLogic::exportFileName(QDate(2026, 3, 7)), QStringLiteral("题库导出_20260307.xlsx"));
        QCOMPARE(snacks.lastTitle(), QStringLiteral("导出成功"));
        // The suffix missing from the typed name is added before writing, and the notice gives the
        // final file name.
        QCOMPARE(snacks.lastMessage(), QStringLiteral("已导出 2 道题目到 导出.xlsx"));
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("导出.xlsx"))));
        QVERIFY(!f.tab->exporting());

        f.picker->answer = {m_dir.filePath(QStringLiteral("模板.xlsx"))};
        f.tab->downloadTemplate();
        QTRY_COMPARE(snacks.count(), 2);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("模板已保存"));

        // A folder that cannot be written: a notice, no file.
        f.picker->answer = {m_dir.filePath(QStringLiteral("没有/导出.xlsx"))};
        f.tab->exportBank();
        QTRY_COMPARE(snacks.count(), 3);
        QCOMPARE(snacks.lastTitle(), QStringLiteral("导出失败"));
        QCOMPARE(snacks.lastBackground(), QColor(0xDC3545));
        // The busy flag must drop after a failure too; otherwise the export two steps below could
        // not start.
        QVERIFY(!f.tab->exporting());

        f.picker->answer = {}; // cancelled: nothing
        f.tab->exportBank();
        QTest::qWait(20);
        QCOMPARE(snacks.count(), 3);
        QVERIFY(!f.tab->exporting());
    }

    // ---- Answer counts ---------------------------------------------------------------------

    void answerCountsOnTheCardsHardestFirstAndReset()
    {
        // The returned questions keep the order given: bank[0] is "easy", bank[1] "hard", bank[2]
        // "new". The ids are needed to record answers.
        const QList<Question> bank = *awaitTask(QuestionDbService().saveQuestions(
                                          {makeQuestion("easy"), makeQuestion("hard"), makeQuestion("new")}))
                                          .value;
        awaitTask(QuestionDbService().recordAnswers(
            {{bank[0].id, true}, {bank[0].id, true}, {bank[1].id, false}, {bank[1].id, true}, {bank[1].id, false}}));
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        QuestionListModel *m = f.tab->questionList();
        using R = QuestionListModel::Role;
        // Newest first: new, hard, easy.
        QCOMPARE(role(m, 0, R::CountsTextRole).toString(), QStringLiteral("未作答"));
        QCOMPARE(role(m, 0, R::HasCountsRole).toBool(), false);
        // One right answer of three gives 33%, two of two give 100%. The counts are read before
        // any page of texts is loaded, so they do not depend on the texts.
        QCOMPARE(role(m, 1, R::CountsTextRole).toString(), QStringLiteral("正确率 33% · 作答 3 次"));
        QCOMPARE(role(m, 1, R::CountsToneRole).toString(), QStringLiteral("danger"));
        QCOMPARE(role(m, 2, R::CountsTextRole).toString(), QStringLiteral("正确率 100% · 作答 2 次"));
        QCOMPARE(role(m, 2, R::CountsToneRole).toString(), QStringLiteral("success"));

        // Sorts at once, by share of right answers from low to high: hard with 33%, easy with
        // 100%, and the unanswered question after both.
        f.tab->setHardestFirst(true);
        QCOMPARE(m->idAt(0), bank[1].id);
        QCOMPARE(m->idAt(1), bank[0].id);
        QCOMPARE(m->idAt(2), bank[2].id); // never answered: last
        QCOMPARE(m->rowOf(bank[0].id), 1);
        // The rows have new places now, so the texts are loaded before checking that each one
        // moved along with its id.
        QVERIFY(loadAllRows(m));
        QCOMPARE(role(m, 0, R::ContentRole).toString(), bank[1].content);

        // A run meanwhile makes "new" the hardest; the reload keeps the order.
        awaitTask(QuestionDbService().recordAnswers({{bank[2].id, false}}));
        // Waits for the reload task itself, so the order can be compared directly afterwards.
        // "new" now stands at 0 of 1, below the 33% of "hard", and moves from last to first.
        QCoro::waitFor(f.tab->loadQuestionsTask());
        QCOMPARE(m->idAt(0), bank[2].id);
        QCOMPARE(m->idAt(1), bank[1].id);

        ConfirmSpy confirms;
        SnackSpy snacks;
        f.tab->resetAnswerCounts();
        QCOMPARE(confirms.lastRequest().value("title").toString(), QStringLiteral("清零作答统计？"));
        Notices::instance()->answer(confirms.lastId(), false);
        QTest::qWait(20);
        // All three questions have been answered by now, so three entries show that declining
        // removed nothing.
        QCOMPARE(awaitTask(QuestionDbService().getAnswerCounts()).value->size(), 3);
        f.tab->resetAnswerCounts();
        Notices::instance()->answer(confirms.lastId(), true);
        QTRY_COMPARE(snacks.count(), 1);
        QCOMPARE(snacks.lastMessage(), QStringLiteral("作答统计已清零"));
        QTRY_COMPARE(role(m, 0, R::HasCountsRole).toBool(), false);
        QVERIFY(awaitTask(QuestionDbService().getAnswerCounts()).value->isEmpty());
        // Resetting clears the statistics and leaves the questions alone.
        QCOMPARE(storedBank().size(), 3);
        f.tab->setHardestFirst(false);
        QCOMPARE(m->idAt(0), bank[2].id); // newest first again
        QCOMPARE(m->rowOf(bank[0].id), 2);
    }

    // ---- Search and filters ------------------------------------------------------------

    void searchAndFiltersNarrowTheListAndItsCount()
    {
        // Two questions contain "消防", one as single and one as multiple choice, so text and type
        // can be combined. "X" matches no search and brings the single-choice count to 2.
        Question fire = makeQuestion("F");
        fire.content = QStringLiteral("消防器材的检查");
        Question power = makeQuestion("P", QStringLiteral("判断题"));
        power.content = QStringLiteral("电力安全");
        power.correctAnswer = QStringLiteral("对"); // never right
        Question fire2 = makeQuestion("G", QStringLiteral("多选题"));
        fire2.content = QStringLiteral("消防通道");
        fire2.correctAnswer = QStringLiteral("A;B");
        const QList<Question> bank =
            *awaitTask(QuestionDbService().saveQuestions({fire, power, fire2, makeQuestion("X")})).value;
        TabFixture<BankLogic> f;
        QVERIFY(f.waitLoaded());
        BankLogic &l = *f.tab;
        QuestionListModel *m = l.questionList();
        QCOMPARE(l.countText(), QStringLiteral("4 题"));

        // Typing: only the last text counts, whatever order the searches end in.
        l.setSearchText(QStringLiteral("电"));
        l.setSearchText(QStringLiteral("消"));
        l.setSearchText(QStringLiteral("消防"));
        // The search is marked as running from the call on, so the wait below cannot end before
        // the last search has.
        QVERIFY(l.searching());
        QTRY_VERIFY(!l.searching());
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->idAt(0), bank[2].id); // newest first still
        QCOMPARE(m->idAt(1), bank[0].id);
        QCOMPARE(l.countText(), QStringLiteral("共 4 题，筛选出 2 题"));
        // Filtering changes the list and its count text; the totals still describe the whole bank.
        QCOMPARE(l.questionTotal(), 4); // the statistics stay the bank's
        QCOMPARE(l.singleCount(), 2);

        // Filters at once, combined with the text; a reload keeps them.
        l.setFilterKind(int(QuestionKind::multiple));
        QTRY_COMPARE(m->rowCount(), 1);
        QCOMPARE(m->idAt(0), bank[2].id);
        // The tag makes the question match the text, and the type makes it match the filter. Its
        // answer is the single default letter, which the answer filter further down picks up.
        storeOne(makeQuestion("消防新题", QStringLiteral("多选题")));
        // The reload applies text and type to the new bank: 5 stored, of which "消防通道" and the new
        // question remain.
        QCoro::waitFor(l.loadQuestionsTask());
        QCOMPARE(l.questionTotal(), 5);
        QCOMPARE(m->rowCount(), 2); // the new multiple-choice question has "消防" in its texts
        QCOMPARE(l.countText(), QStringLiteral("共 5 题，筛选出 2 题"));
        l.clearFilters();
        QTRY_COMPARE(m->rowCount(), 5);
        QCOMPARE(l.countText(), QStringLiteral("5 题"));

        l.setFilterAnswerProblem(true);
        QTRY_COMPARE(m->rowCount(), 2);
        // The new question was saved last and has the highest id, so it comes first in the
        // filtered list too.
        QVERIFY(m->idAt(0) > bank[3].id); // the new one (one letter for a multiple choice)
        QCOMPARE(m->idAt(1), bank[1].id); // "对" for true/false
        l.setSearchText(QString());
        l.setFilterAnswerProblem(false);
        QTRY_COMPARE(m->rowCount(), 5);
        // With an empty text and no filter set, the list counts as unfiltered again.
        QVERIFY(!l.filtering());
    }

    void leavingDuringAnImportKeepsIt()
    {
        QList<QVariantList> rows{{"h"}};
        // Enough rows for the import to be still running when the console is left.
        for (int i = 1; i <= 5000; ++i)
            rows << QVariantList{i, "单选题", QStringLiteral("题 %1").arg(i), "甲", "乙", "", "", "A", ""};
        const QString path = workbook(QStringLiteral("leave.xlsx"), rows);
        FakeHome *home = FakeHome::registerLive();
        auto f = std::make_unique<TabFixture<BankLogic>>(ConsoleFixture::registryHome);
        QVERIFY(f->waitLoaded());
        f->picker->answer = {path};
        importAs(*f->tab);
        QVERIFY(f->tab->importing());
        f->leave(); // "返回首页" while it runs
        f.reset();
        // No console listens: the home screen still learns the new size.
        QTRY_COMPARE_WITH_TIMEOUT(home->totals.last(), 5000, 20000);
        QCOMPARE(storedBank().size(), 5000);

        // A console opened while an import from an earlier visit runs shows it and
        // reloads when it ends.
        f = std::make_unique<TabFixture<BankLogic>>(ConsoleFixture::registryHome);
        f->picker->answer = {path};
        // The same workbook is appended a second time, so its 5000 rows come on top of the first
        // 5000.
        importAs(*f->tab);
        QVERIFY(f->tab->importing());
        f.reset();
        TabFixture<BankLogic> again(ConsoleFixture::registryHome);
        // The new tab reports the import at once, before its own first load has ended, since the
        // running import is kept outside the tab.
        QVERIFY(again.tab->importing());
        QTRY_VERIFY_WITH_TIMEOUT(!again.tab->importing(), 20000);
        // The total grows to 10000 only if this tab reloads by itself when the import it did not
        // start has finished.
        QTRY_COMPARE(again.tab->questionTotal(), 10000);
        QTRY_COMPARE(home->totals.last(), 10000);
    }
};

// The moc output is included after this because a Q_OBJECT class declared in a .cpp file needs its
// generated code in the same translation unit.
QUIZMOOR_TEST_MAIN(TestConsoleBank)
#include "tst_consolebank.moc"
