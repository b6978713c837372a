// The pinyin input: Debian's engine with its dictionary, and one composition from the
// first letter to the text handed to the field.

#include "design/pinyincomposer.h"
#include "design/pinyindecoder.h"
#include "testhome.h"

#include <QDir>
#include <QGuiApplication>
#include <QtTest>

// Tests two levels: PinyinDecoder turns letters into ranked candidates and syllables, and
// PinyinComposer collects typed letters, offers a bar of candidates and returns finished text. The
// engine is opened once, before the other tests. Each composer test has a composer of its own, so
// no unfinished letters pass from one to the next. An empty string from choose() means that
// nothing is ready for the field yet.
class TestPinyin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // If this fails, Qt Test runs none of the tests below, as they all need the dictionary.
        QVERIFY2(PinyinDecoder::open(QDir::homePath() + QStringLiteral("/pinyin_user.dat")),
                 qPrintable(PinyinDecoder::systemDictionary()));
    }

    // The common reading comes first.
    void commonWordsFirst_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("first");
        // A second word that has to be offered at any position; empty when there is none to check.
        QTest::addColumn<QString>("among");
        QTest::newRow("one syllable") << "ni" << "你" << "尼";
        QTest::newRow("a word") << "anquan" << "安全" << "安";
        QTest::newRow("a phrase") << "zhishi" << "只是" << "知识";
        QTest::newRow("initials only") << "zg" << "这个" << "中国";
        QTest::newRow("upper case") << "ZhongGuo" << "中国" << "";
    }
    void commonWordsFirst()
    {
        QFETCH(QString, letters);
        QFETCH(QString, first);
        QFETCH(QString, among);
        const QStringList candidates = PinyinDecoder::candidates(letters);
        QVERIFY2(!candidates.isEmpty(), qPrintable(letters));
        QCOMPARE(candidates.first(), first);
        if (!among.isEmpty())
            QVERIFY2(candidates.contains(among), qPrintable(candidates.join(u' ')));
        QStringList unique = candidates;
        // removeDuplicates() edits the list and returns how many it removed, hence the copy and
        // the expected 0.
        QCOMPARE(unique.removeDuplicates(), 0);
    }

    void nothingForNoLetters()
    {
        QVERIFY(PinyinDecoder::candidates(QString()).isEmpty());
        QVERIFY(PinyinDecoder::candidates(QStringLiteral("123")).isEmpty());
        QCOMPARE(PinyinDecoder::spelled(QStringLiteral("anquanzhishi")), QStringLiteral("an'quan'zhi'shi"));
        // The first two syllables are "an" and "quan": 2 + 4 = 6 letters.
        QCOMPARE(PinyinDecoder::lettersOfSyllables(QStringLiteral("anquanzhishi"), 2), 6);
    }

    // Picking word by word: each pick takes its syllables from the front; the text goes
    // to the field once every syllable has its characters.
    void pickWordByWord()
    {
        PinyinComposer c;
        for (const QChar l : QStringLiteral("anquanzhishi"))
            c.type(l);
        QCOMPARE(c.preedit(), QStringLiteral("an'quan'zhi'shi"));
        const int anquan = int(c.bar().indexOf(QStringLiteral("安全")));
        QVERIFY2(anquan >= 0, qPrintable(c.bar().join(u' ')));
        // The pick covers two of the four syllables, so nothing is returned and the preedit shows
        // the chosen characters before the rest.
        QCOMPARE(c.choose(anquan), QString());
        QCOMPARE(c.preedit(), QStringLiteral("安全zhi'shi"));
        const int zhishi = int(c.bar().indexOf(QStringLiteral("知识")));
        QVERIFY2(zhishi >= 0, qPrintable(c.bar().join(u' ')));
        // The last pick returns the whole text, including the characters chosen earlier.
        QCOMPARE(c.choose(zhishi), QStringLiteral("安全知识"));
        QVERIFY(!c.composing());
        QVERIFY(c.bar().isEmpty());
    }

    void spaceEnterAndBackspace()
    {
        PinyinComposer c;
        for (const QChar l : QStringLiteral("zhongguo"))
            c.type(l);
        QCOMPARE(c.commitBest(), QStringLiteral("中国"));
        // The same composer goes on, so this also shows that commitBest() left no letters behind.
        for (const QChar l : QStringLiteral("abc"))
            c.type(l);
        QCOMPARE(c.commitLetters(), QStringLiteral("abc"));
        c.type(u'n');
        QVERIFY(c.backspace());
        QVERIFY(!c.composing());
        QVERIFY(!c.backspace()); // nothing left: the field's own backspace
    }

    // A page of eight, with "▶" after it and "◀" before the later ones.
    void paging()
    {
        PinyinComposer c;
        c.type(u'y');
        c.type(u'i');
        QStringList bar = c.bar();
        QCOMPARE(bar.size(), PinyinComposer::pageSize + 1);
        QCOMPARE(bar.last(), PinyinComposer::nextPage);
        const QString firstPageTop = bar.first();
        // The arrow is an ordinary entry of the bar, here the last one; choosing it turns the page
        // and returns no text.
        QCOMPARE(c.choose(int(bar.size()) - 1), QString());
        bar = c.bar();
        QCOMPARE(c.page(), 1);
        QCOMPARE(bar.first(), PinyinComposer::previousPage);
        QVERIFY(!bar.contains(firstPageTop));
        // On later pages index 0 is the arrow back, so the candidates start at index 1.
        QCOMPARE(c.choose(0), QString());
        QCOMPARE(c.bar().first(), firstPageTop);
        QVERIFY(c.choose(99).isEmpty());
    }
};

QUIZMOOR_TEST_MAIN(TestPinyin)
#include "tst_pinyin.moc"
