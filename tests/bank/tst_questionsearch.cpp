/*
 * Compares the questions a bank search finds with lists written by hand and, in the last test,
 * with a plain scan of the whole bank. Each test starts from a fresh bank file of eleven questions
 * with known answer counts. Questions get in along two paths: a list saved directly is indexed at
 * once, while a queue saved in bulk waits in a backlog until drain has worked it off. A search
 * must give the same result in either state. Wherever raw SQLite opens the file, the bank has been
 * closed first.
 */
#include "bank/questiondb.h"
#include "testhome.h"

#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

// Searching and filtering the bank: a small bank with a row for each case, the index
// kept right through every kind of write, and a larger generated bank checked against a
// plain reading of every question.
class TestQuestionSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Open from init to cleanup, except where a test closes it to reach the file through raw
    // SQLite. The helpers found, idOf, drain and reference need it open.
    std::unique_ptr<QuestionDb> m_db;

    QString path() const { return m_dir.filePath(QStringLiteral("bank.sqlite")); }

    // Option A is the same text in every row, so one search can hit the whole small bank. A
    // true/false type loses options C and D, whatever optionD was passed.
    static Question row(const QString &tag, const QString &type, const QString &content, const QString &answer,
                        std::optional<QString> explanation = QStringLiteral("有解析"),
                        std::optional<QString> optionD = QStringLiteral("丁"))
    {
        Question q;
        q.seqNumber = tag;
        q.type = type;
        q.content = content;
        q.optionA = QStringLiteral("绝缘手套");
        q.optionB = QStringLiteral("选项乙");
        q.optionC = type == QStringLiteral("判断题") ? std::nullopt : std::optional(QStringLiteral("丙"));
        q.optionD = type == QStringLiteral("判断题") ? std::nullopt : optionD;
        q.correctAnswer = answer;
        q.explanation = explanation;
        return q;
    }

    // The small bank: one row per case the tables below name.
    static QList<Question> smallBank()
    {
        const QString single = QStringLiteral("单选题"), multiple = QStringLiteral("多选题"),
                      trueFalse = QStringLiteral("判断题");
        // The answers feed the answer-problem filter: s2 names an option E, m2 has one letter for
        // a multiple choice, m3 repeats A, t2 says 对, e1 is blank and d1 points to an option D it
        // lacks. m1 counts as sound, with a full-width semicolon between A and C.
        QList<Question> bank = {
            row("s1", single, QStringLiteral("电力安全规程的第一条"), "A", QStringLiteral("作业前佩戴安全帽")),
            row("s2", single, QStringLiteral("消防器材的检查周期"), "E", std::nullopt),
            row("m1", multiple, QStringLiteral("下列属于电气_设备的是"), "A；C", QStringLiteral("")),
            row("m2", multiple, QStringLiteral("灭火器的种类"), "A"),
            row("m3", multiple, QStringLiteral("急救的要点"), "A;A"),
            row("t1", trueFalse, QStringLiteral("带电作业必须两人以上"), "正确"),
            row("t2", trueFalse, QStringLiteral("电线老化可以继续使用"), QStringLiteral("对")),
            row("q1", single, QStringLiteral("他说\"安全第一\"，合格率 50%"), "B"),
            row("e1", single, QStringLiteral("空答案的题"), " "),
            row("d1", single, QStringLiteral("没有选项丁的题"), "D", QStringLiteral("有"), std::nullopt),
            row("c1", single, QStringLiteral("CPU 的作用是"), "B"),
        };
        // The explanation of s1 holds this word too, so a search for it matches s1 in two columns
        // and must still list it once.
        bank[0].optionB = QStringLiteral("安全帽");
        return bank;
    }

    // Reads the found questions back to get their tags, because the expected lists name questions
    // by tag and not by database id.
    QStringList tags(const QList<qint64> &ids)
    {
        QStringList out;
        for (const Question &q : m_db->readByIds(ids))
            out << q.seqNumber;
        return out;
    }
    QStringList found(const BankFilter &filter) { return tags(m_db->search(filter)); }
    void drain()
    {
        // The work happens in the condition: the loop calls indexSome until it returns false, and
        // searchBacklog is expected to be false from then on.
        while (m_db->indexSome(500)) {
        }
    }
    // Reads the bank until the first question with this tag. An unknown tag gives -1, so callers
    // pass tags that are stored at that moment.
    qint64 idOf(const QString &tag)
    {
        for (const Question &q : m_db->readAll()) {
            if (q.seqNumber == tag)
                return q.id;
        }
        return -1;
    }

    // Every question whose texts hold `text`, read one by one: what the search must find.
    QList<qint64> reference(const QString &text)
    {
        // Trimmed because the search ignores surrounding space, and generated queries can begin or
        // end with one. A query of a single space becomes empty here; every question contains the
        // empty text, so the search must then return the whole bank.
        const QString t = text.trimmed();
        QList<qint64> ids;
        for (const Question &q : m_db->readAll()) {
            for (const QString &s : {q.content, q.optionA, q.optionB, q.optionC.value_or(QString()),
                                     q.optionD.value_or(QString()), q.explanation.value_or(QString())}) {
                if (s.contains(t, Qt::CaseInsensitive)) {
                    ids << q.id;
                    // One hit is enough. Without the break, a question matching in its content and
                    // in an option would be listed twice and no longer equal the search result.
                    break;
                }
            }
        }
        return ids;
    }

    // FTS5's own check, with the bank closed: the index holds exactly the questions' texts.
    bool indexMatchesBank() const
    {
        sqlite3 *raw = nullptr;
        if (sqlite3_open(path().toUtf8().constData(), &raw) != SQLITE_OK)
            return false;
        char *error = nullptr;
        // The rank of 1 makes FTS5 compare the index with the text it was built from; an index
        // whose text lives in another table is otherwise checked only for being consistent in
        // itself.
        const int rc = sqlite3_exec(raw, "INSERT INTO QuestionSearch (QuestionSearch, rank) VALUES ('integrity-check', 1)",
                                    nullptr, nullptr, &error);
        if (error)
            qWarning("%s", error);
        // error is still null when the check passes, and sqlite3_free accepts null.
        sqlite3_free(error);
        sqlite3_close(raw);
        return rc == SQLITE_OK;
    }

    // Writes by way of the queue, the path that leaves questions waiting for the index, either
    // appending or replacing the whole bank.
    void bulkSave(const QList<Question> &questions, bool replace)
    {
        QuestionQueue queue;
        for (const Question &q : questions)
            queue.add(q);
        // The queue is filled and ended on this thread before the bank reads it. The end has to be
        // marked first, since nothing could mark it while save or replaceAll is running.
        queue.finish();
        if (replace)
            m_db->replaceAll(queue);
        else
            m_db->save(queue);
    }

private slots:
    // QtTest calls this before each test function and again before each data row, so no row sees
    // what an earlier one wrote.
    void init()
    {
        QFile::remove(path());
        // The directory outlives the single test, so SQLite's side files go as well: a leftover
        // write-ahead log does not belong to the new bank.
        QFile::remove(path() + QStringLiteral("-wal"));
        QFile::remove(path() + QStringLiteral("-shm"));
        m_db = QuestionDb::open(path());
        m_db->save(smallBank());
        // s1 is answered four times with one right, which is 25%; t1 twice, both right.
        m_db->addAnswers({{idOf("s1"), true}, {idOf("s1"), false}, {idOf("s1"), false}, {idOf("s1"), false},
                          {idOf("t1"), true}, {idOf("t1"), true}});
        // Right for i = 0, 2, 4, 6 and 8: five of ten, exactly 50%, which separates a limit of 50
        // from one of 51.
        for (int i = 0; i < 10; ++i)
            m_db->addAnswers({{idOf("c1"), i % 2 == 0}});
    }
    // Closes the bank before the next init deletes its file. A test may already have closed it; a
    // second reset does nothing.
    void cleanup() { m_db.reset(); }

    void findsAndFilters_data()
    {
        QTest::addColumn<QString>("text");
        // -1 asks for no type; other values are cast to QuestionKind.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flags"); // 1 never shown, 2 no explanation, 4 answer problem
        // A percentage; 0 sets no limit.
        QTest::addColumn<int>("correctBelow");
        QTest::addColumn<QStringList>("expected"); // in id order

        // Skipping empty parts makes list("") an empty list and not a list of one empty tag.
        const auto list = [](const char *tags) { return QString::fromLatin1(tags).split(QLatin1Char(' '), Qt::SkipEmptyParts); };
        QTest::newRow("one character") << "电" << -1 << 0 << 0 << list("s1 m1 t1 t2");
        QTest::newRow("two characters, content and option") << "安全" << -1 << 0 << 0 << list("s1 q1");
        QTest::newRow("three characters, an option") << "安全帽" << -1 << 0 << 0 << list("s1");
        QTest::newRow("four characters, option and explanation") << "绝缘手套" << -1 << 0 << 0
                                                                  << list("s1 s2 m1 m2 m3 t1 t2 q1 e1 d1 c1");
        QTest::newRow("in the explanation only") << "佩戴安全" << -1 << 0 << 0 << list("s1");
        QTest::newRow("not in any") << "不存在的词" << -1 << 0 << 0 << list("");
        QTest::newRow("surrounding space ignored") << "  检查周期 " << -1 << 0 << 0 << list("s2");
        // Case, percent sign, underscore and quote each come twice: in a text of one or two
        // characters, and in one of three or more that the row name calls indexed. Both lengths
        // must take them literally.
        QTest::newRow("case, short") << "cp" << -1 << 0 << 0 << list("c1");
        QTest::newRow("case, indexed") << "cpu 的" << -1 << 0 << 0 << list("c1");
        QTest::newRow("percent sign") << "%" << -1 << 0 << 0 << list("q1");
        QTest::newRow("percent, indexed") << "50%" << -1 << 0 << 0 << list("q1");
        QTest::newRow("underscore") << "_" << -1 << 0 << 0 << list("m1");
        QTest::newRow("underscore, indexed") << "气_设" << -1 << 0 << 0 << list("m1");
        QTest::newRow("a quote") << "\"" << -1 << 0 << 0 << list("q1");
        QTest::newRow("quote, indexed") << "说\"安全" << -1 << 0 << 0 << list("q1");
        // Read as an FTS5 query this would match s1, s2 and q1. As plain text no question holds
        // it.
        QTest::newRow("query syntax is text") << "安全 OR 消防" << -1 << 0 << 0 << list("");
        QTest::newRow("query syntax, quotes") << "\" OR \"" << -1 << 0 << 0 << list("");
        QTest::newRow("query syntax, star") << "安全*" << -1 << 0 << 0 << list("");
        QTest::newRow("type") << "" << int(QuestionKind::multiple) << 0 << 0 << list("m1 m2 m3");
        QTest::newRow("never shown") << "" << -1 << 1 << 0 << list("s2 m1 m2 m3 t2 q1 e1 d1");
        QTest::newRow("no explanation (none or empty)") << "" << -1 << 2 << 0 << list("s2 m1");
        QTest::newRow("answers that can never be right") << "" << -1 << 4 << 0 << list("s2 m2 m3 t2 e1 d1");
        QTest::newRow("correct below 50%: 25% yes, 50% no, unanswered no") << "" << -1 << 0 << 50 << list("s1");
        QTest::newRow("correct below 51%") << "" << -1 << 0 << 51 << list("s1 c1");
        QTest::newRow("text and type") << "安全" << int(QuestionKind::single) << 0 << 0 << list("s1 q1");
        QTest::newRow("text and answer problem") << "电" << -1 << 4 << 0 << list("t2");
        // 5 is 1 + 4, so both filters must hold. q1 is a single choice that was never shown, but
        // its answer B is fine, so it stays out.
        QTest::newRow("type, never shown, problem") << "" << int(QuestionKind::single) << 5 << 0 << list("s2 e1 d1");
        QTest::newRow("indexed text and rate") << "绝缘手套" << -1 << 0 << 30 << list("s1");
    }

    void findsAndFilters()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(int, flags);
        QFETCH(int, correctBelow);
        QFETCH(QStringList, expected);
        BankFilter filter;
        filter.text = text;
        if (kind >= 0)
            filter.kind = QuestionKind(kind);
        filter.neverShown = flags & 1;
        filter.noExplanation = flags & 2;
        filter.answerProblem = flags & 4;
        if (correctBelow > 0)
            filter.correctBelow = correctBelow;
        // Indexed row by row (the editor's writes) and waiting in the backlog (a bulk
        // write): the same answers.
        QCOMPARE(found(filter), expected);
        const QList<Question> bank = m_db->readAll();
        // The same questions are written back through the queue, so the filter runs a second time
        // with all of them still in the backlog.
        m_db->removeAll();
        bulkSave(bank, false);
        QVERIFY(m_db->searchBacklog());
        // The ids are looked up anew, so nothing here depends on the bulk write keeping the old
        // ones. The counts repeat those of init, as the expected lists rest on them.
        m_db->addAnswers({{idOf("s1"), true}, {idOf("s1"), false}, {idOf("s1"), false}, {idOf("s1"), false},
                          {idOf("t1"), true}, {idOf("t1"), true}});
        for (int i = 0; i < 10; ++i)
            m_db->addAnswers({{idOf("c1"), i % 2 == 0}});
        QCOMPARE(found(filter), expected);
        drain();
        QVERIFY(!m_db->searchBacklog());
        QCOMPARE(found(filter), expected);
    }

    // Every write keeps the index right: an edit, a deletion, a bulk append, a
    // replacement of the whole bank, emptying it.
    void indexFollowsEveryWrite()
    {
        BankFilter filter;
        filter.text = QStringLiteral("消防器材");
        QCOMPARE(found(filter), QStringList{"s2"});

        // The copy read from the bank carries its id, so save changes s2 instead of adding a
        // question.
        Question edited = m_db->readByIds({idOf("s2")}).first();
        edited.content = QStringLiteral("高处作业的要求");
        m_db->save({edited});
        QCOMPARE(found(filter), QStringList());
        filter.text = QStringLiteral("高处作业");
        QCOMPARE(found(filter), QStringList{"s2"});

        m_db->remove(idOf("s2"));
        QCOMPARE(found(filter), QStringList());

        bulkSave({row("n1", "单选题", QStringLiteral("高处作业系安全带"), "A")}, false);
        QCOMPARE(found(filter), QStringList{"n1"});
        m_db->remove(idOf("n1")); // removed while it still waits for the index
        QCOMPARE(found(filter), QStringList());
        drain();

        bulkSave({row("r1", "单选题", QStringLiteral("高处作业的新题"), "A")}, true);
        QCOMPARE(found(filter), QStringList{"r1"});
        filter.text = QStringLiteral("绝缘手套");
        // Every small-bank question had this option. Finding r1 alone shows that the replaced
        // questions are gone from the results even before the backlog is drained.
        QCOMPARE(found(filter), QStringList{"r1"});
        drain();
        QCOMPARE(found(filter), QStringList{"r1"});

        m_db->removeAll();
        QCOMPARE(found(filter), QStringList());
        m_db->save({row("a1", "单选题", QStringLiteral("清空后的题"), "A")});
        // The filter still holds the text of option A, which row gives to a1 as well.
        QCOMPARE(found(filter), QStringList{"a1"});

        // A stream of new questions is stored without the index's triggers: the editor's
        // writes after it (new rows several to a statement, an edit) have them again.
        QList<Question> streamed, edited40;
        for (int i = 0; i < 70; ++i)
            streamed << row(QStringLiteral("b%1").arg(i), "单选题", QStringLiteral("批量导入的第%1题").arg(i), "A");
        bulkSave(streamed, false);
        for (int i = 0; i < 40; ++i)
            edited40 << row(QStringLiteral("e%1").arg(i), "单选题", QStringLiteral("编辑器里的第%1题").arg(i), "A");
        m_db->save(edited40);
        QVERIFY(m_db->searchBacklog()); // only the stream's questions wait
        filter.text = QStringLiteral("编辑器里");
        QCOMPARE(m_db->search(filter).size(), 40);
        drain();
        Question b3 = m_db->readByIds({idOf("b3")}).first();
        b3.content = QStringLiteral("改过的批量题");
        m_db->save({b3});
        filter.text = QStringLiteral("批量导入");
        // Seventy were streamed and b3 no longer contains the text, which leaves 69. A higher
        // count would mean that the edit left its old text in the index.
        QCOMPARE(m_db->search(filter).size(), 69);
        filter.text = QStringLiteral("改过的批量");
        QCOMPARE(found(filter), QStringList{"b3"});

        // After all of it, the index holds exactly the bank.
        m_db.reset();
        QVERIFY2(indexMatchesBank(), "the index does not match the bank");
    }

    // A bank written before the index, and one whose index lost a trigger: both searched
    // rightly at once, and indexed again.
    void missingOrDamagedIndexIsMadeAgain_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("no index") << QByteArray("DROP TABLE QuestionSearch; DROP TABLE QuestionSearchBacklog;"
                                                " DROP TABLE QuestionSearchMode");
        // Without this trigger an edited question would still be found by its old text, which the
        // last check of the test looks for.
        QTest::newRow("a trigger gone") << QByteArray("DROP TRIGGER QuestionSearchUpdate");
    }

    void missingOrDamagedIndexIsMadeAgain()
    {
        QFETCH(QByteArray, damage);
        m_db.reset();
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(path().toUtf8().constData(), &raw), SQLITE_OK);
        QCOMPARE(sqlite3_exec(raw, damage.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        m_db = QuestionDb::open(path());
        BankFilter filter;
        filter.text = QStringLiteral("绝缘手套");
        // All eleven questions carry this option, so the full count is expected directly after
        // opening, with no drain before it.
        QCOMPARE(m_db->search(filter).size(), 11);
        filter.text = QStringLiteral("检查周期");
        QCOMPARE(found(filter), QStringList{"s2"});
        drain();
        QCOMPARE(found(filter), QStringList{"s2"});
        // Edited after the drain, so the index made again must also follow later writes and not
        // merely hold the right text once.
        Question edited = m_db->readByIds({idOf("s2")}).first();
        edited.content = QStringLiteral("改过的题");
        m_db->save({edited});
        QCOMPARE(found(filter), QStringList());
    }

    // An index damaged inside (its pages overwritten): searches read every question at
    // once, with the same answers, and the next turn of the index's work makes it again.
    void damagedIndexFallsBackToReading()
    {
        m_db.reset();
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(path().toUtf8().constData(), &raw), SQLITE_OK);
        // Ids 1 and 10 hold the index's averages and structure; the rest, its pages: cut short.
        QCOMPARE(sqlite3_exec(raw, "UPDATE QuestionSearch_data SET block = substr(block, 1, 6) WHERE id > 10",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(raw);
        m_db = QuestionDb::open(path());
        // Has to be registered before the search that logs the warning. QtTest fails the test if
        // no such message arrives, so this also proves that the damage was noticed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^search index damaged in")));
        BankFilter filter;
        filter.text = QStringLiteral("检查周期");
        QCOMPARE(found(filter), QStringList{"s2"});
        QVERIFY(m_db->searchBacklog()); // made again by the index's work
        filter.text = QStringLiteral("绝缘手套");
        QCOMPARE(m_db->search(filter).size(), 11);
        drain();
        QCOMPARE(m_db->search(filter).size(), 11);
        filter.text = QStringLiteral("检查周期");
        QCOMPARE(found(filter), QStringList{"s2"});
        m_db.reset();
        QVERIFY2(indexMatchesBank(), "the index does not match the bank");
    }

    // A generated bank of a few thousand questions over a small alphabet (so that short
    // texts are found often): the index, waiting or complete, finds exactly what reading
    // every question finds.
    void largeBankMatchesPlainReading()
    {
        const QString alphabet = QStringLiteral("安全电力消防检查作业设备绝缘规程aB%_\" ");
        // The fixed seed makes a failing query come back on the next run. Another draw inserted
        // anywhere changes all texts drawn after it.
        QRandomGenerator rng(34);
        const auto text = [&](int length) {
            QString t;
            for (int i = 0; i < length; ++i)
                t += alphabet.at(rng.bounded(alphabet.size()));
            return t;
        };
        QList<Question> bank;
        for (int i = 0; i < 3000; ++i) {
            Question q = row(QString::number(i), "单选题", text(30), "A", text(20));
            q.optionA = text(8);
            q.optionB = text(8);
            q.optionC = text(6);
            // Every third question, i = 0, 3, 6 and so on, has no option D, so missing options are
            // part of the comparison.
            q.optionD = i % 3 == 0 ? std::nullopt : std::optional(text(6));
            bank << q;
        }
        bulkSave(bank, true);
        QStringList queries;
        // Lengths run 1, 2, 3, 4, 5 and start over, twelve queries of each, which covers texts on
        // both sides of three characters.
        for (int i = 0; i < 60; ++i)
            queries << text(1 + i % 5);
        for (int pass = 0; pass < 2; ++pass) {
            for (const QString &query : std::as_const(queries)) {
                BankFilter filter;
                filter.text = query;
                // Compares ids in order, so the search must return them in the order readAll gives
                // the questions.
                QCOMPARE(m_db->search(filter), reference(query));
            }
            drain(); // the second pass with the index complete
        }
    }
};

QUIZMOOR_TEST_MAIN(TestQuestionSearch)
#include "tst_questionsearch.moc"
