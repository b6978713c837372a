// The publisher's keys and signed statements: what a station accepts and what it refuses.

#include "bank/banksignature.h"
#include "bank/bankstatement.h"
#include "bank/stationkey.h"
#include "testhome.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace BankSignature;

namespace {

// As long as a SHA-256 in hex. The repeated letter lets a row below find "sha256 aaaa" in the
// statement and alter one digit.
const QByteArray kSha(64, 'a');

// The times are fixed because the table below edits them as text: published on the 17th plus 7
// days gives the 24th in the "expires" line. Changing the serial, name or dates here means
// changing those rows too.
BankStatement statementOf(const KeyPair &key, qint64 serial = 3)
{
    const QDateTime published(QDate(2026, 12, 17), QTime(21, 0), Qt::UTC);
    return BankStatement::make(QStringLiteral("安全知识"), serial, published, published.addDays(7), kSha, key.secretKey);
}

} // namespace

class TestBankSignature : public QObject
{
    Q_OBJECT

private slots:
    // A statement reads back as written; any change to what is signed, another key, or a
    // signature made for another kind of document is refused.
    void statementsVerifyAndNothingElseDoes_data()
    {
        // Says how to spoil a signed statement: "old|new" replaces text, "text:" gives the whole
        // text, "text+:" appends, a bare word picks a special case in the test, and empty leaves
        // it as signed.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("problem");
        using P = BankStatement::Problem;
        QTest::newRow("as signed") << "" << int(P::none);
        // This and the next three changes keep the statement well formed, so only the signature
        // can give them away. Changes that break the form, such as "serial 03" below, are reported
        // as malformed instead.
        QTest::newRow("serial raised") << "serial 3|serial 4" << int(P::badSignature);
        QTest::newRow("expiry moved") << "expires 2026-12-24|expires 2027-12-24" << int(P::badSignature);
        QTest::newRow("other workbook") << "sha256 aaaa|sha256 baaa" << int(P::badSignature);
        QTest::newRow("other name") << "name 安全知识|name 消防知识" << int(P::badSignature);
        // A foreign key is recognised by its id. When the id is forged to match, as in the next
        // row, the signature must still fail against the pinned key itself.
        QTest::newRow("signed by another key") << "otherKey" << int(P::otherKey);
        QTest::newRow("another key claiming the pinned id") << "claimedId" << int(P::badSignature);
        QTest::newRow("a station report's signature") << "reportContext" << int(P::badSignature);
        QTest::newRow("old bare signature line") << "old" << int(P::oldFormat);
        QTest::newRow("404 page") << "text:<html>404 Not Found</html>" << int(P::malformed);
        QTest::newRow("empty") << "text:" << int(P::malformed);
        QTest::newRow("lines swapped") << "swap" << int(P::malformed);
        QTest::newRow("CRLF line ends") << "crlf" << int(P::malformed);
        QTest::newRow("serial with a leading zero") << "serial 3|serial 03" << int(P::malformed);
        // The 1st lies before publication on the 17th, so the dates contradict each other although
        // each is a real date.
        QTest::newRow("expiry before publication") << "expires 2026-12-24|expires 2026-12-01" << int(P::malformed);
        QTest::newRow("not a date") << "expires 2026-12-24|expires 2026-13-24" << int(P::malformed);
        QTest::newRow("trailing line") << "text+:extra\n" << int(P::malformed);
    }
    void statementsVerifyAndNothingElseDoes()
    {
        QFETCH(QString, change);
        QFETCH(int, problem);
        // The pinned key is the one the reader trusts; the other stands for any other publisher.
        // Both are new for each row.
        const KeyPair pinned = generate();
        const KeyPair other = generate();
        const BankStatement original = statementOf(pinned);
        QByteArray text = original.text();
        if (change == u"otherKey") {
            text = statementOf(other).text();
        } else if (change == u"claimedId") {
            // Only the id is swapped; the signature is still the other key's.
            text = statementOf(other).text().replace(other.publicKey.id, pinned.publicKey.id);
        } else if (change == u"reportContext") {
            // Right key and right body: the context given to sign is all that differs, so this row
            // fails if contexts stop separating the kinds of document.
            BankStatement forged = original;
            forged.signature = sign(stationReportContext, original.body(), pinned.secretKey).bytes;
            text = forged.text();
        } else if (change == u"old") {
            // A signature line alone, with no statement around it.
            text = signatureLine(sign(bankStatementContext, "workbook", pinned.secretKey));
        } else if (change.startsWith(u"text:")) {
            // "text:" with nothing after it yields an empty document. The order of this test and
            // the next does not matter, since "text+:" does not start with "text:".
            text = change.mid(5).toUtf8();
        } else if (change.startsWith(u"text+:")) {
            text += change.mid(6).toUtf8();
        } else if (change == u"swap") {
            // Counted from zero, so the third and fourth lines change places; the final line end
            // survives the split and join.
            QList<QByteArray> lines = text.split('\n');
            lines.swapItemsAt(2, 3);
            text = lines.join('\n');
        } else if (change == u"crlf") {
            text.replace("\n", "\r\n");
        } else if (!change.isEmpty()) {
            // If a row's old text no longer occurs in the statement, nothing is replaced, the
            // statement verifies, and the row fails because it expects a problem.
            text.replace(change.section(u'|', 0, 0).toUtf8(), change.section(u'|', 1).toUtf8());
        }
        BankStatement::Problem why = BankStatement::Problem::none;
        const std::optional<BankStatement> read = BankStatement::readVerified(text, pinned.publicKey, &why);
        QCOMPARE(int(why), problem);
        // A statement is returned exactly when no problem is reported, so a caller may test
        // either.
        QCOMPARE(read.has_value(), problem == int(BankStatement::Problem::none));
        if (read) {
            QCOMPARE(*read, original);
            // The text must come back byte for byte, not merely with equal fields.
            QCOMPARE(read->text(), text);
        }
    }

    void namesAPublisherMayGive_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("Chinese") << QStringLiteral("3号馆 消防知识") << true;
        // The limit counts characters, not bytes: 64 of these take 192 bytes in UTF-8 and are
        // still accepted.
        QTest::newRow("64 characters") << QString(64, u'题') << true;
        QTest::newRow("65 characters") << QString(65, u'题') << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("space at an end") << QStringLiteral("题库 ") << false;
        // A statement is made of lines, so a line break in a name could add a "sha256" line of its
        // own.
        QTest::newRow("line break") << QStringLiteral("题库\nsha256 x") << false;
        // An invisible character that reverses how the text after it is displayed.
        QTest::newRow("right-to-left override") << QStringLiteral("题库\u202e") << false;
    }
    void namesAPublisherMayGive()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(BankStatement::isValidName(name), valid);
    }

    void linesReadBackAndRefuseWhatIsNotOne()
    {
        const KeyPair pair = generate();
        // Both halves of a pair carry the same id of 16 characters.
        QCOMPARE(pair.publicKey.id.size(), 16);
        QCOMPARE(pair.publicKey.id, pair.secretKey.id);
        const auto pub = readPublicKey(publicKeyLine(pair.publicKey));
        QVERIFY(pub);
        QCOMPARE(pub->key, pair.publicKey.key);
        QVERIFY(readSecretKey(secretKeyLine(pair.secretKey)));
        QVERIFY(readPublicKey("  " + publicKeyLine(pair.publicKey) + "  ")); // white space around

        QByteArray wrongId = publicKeyLine(pair.publicKey);
        // Picks a digit sure to differ from the first one, so the id is still well formed but no
        // longer belongs to the key after it.
        wrongId[0] = wrongId[0] == '0' ? '1' : '0';
        for (const QByteArray &bad : {QByteArray(), QByteArray("abc"), wrongId, secretKeyLine(pair.secretKey),
                                      pair.publicKey.id + " !!notbase64!!"}) {
            QVERIFY2(!readPublicKey(bad), bad.constData());
        }
        // Neither reader takes the other's line; the list above holds the opposite case.
        QVERIFY(!readSecretKey(publicKeyLine(pair.publicKey)));
    }

    void keyFilesAreWrittenOnceAndTheSecretStaysPrivate()
    {
        QTemporaryDir dir;
        const KeyPair pair = generate();
        // An empty string means success; otherwise the text says what went wrong.
        QCOMPARE(writeKeyPair(dir.path(), pair), QString());
        const QString secret = dir.filePath(QStringLiteral("publisher.key"));
        // Masks out the owner's bits and requires that nobody else can read or write the secret.
        QCOMPARE(QFile::permissions(secret) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                               | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QFile pub(dir.filePath(QStringLiteral("publisher.pub")));
        QVERIFY(pub.open(QIODevice::ReadOnly));
        QCOMPARE(readPublicKey(pub.readAll())->key, pair.publicKey.key);

        // A second key pair never replaces the first.
        QVERIFY(!writeKeyPair(dir.path(), generate()).isEmpty());
        // Reads the file again, since a refused write could still have damaged the first key.
        QFile kept(secret);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(readSecretKey(kept.readAll())->key, pair.secretKey.key);
    }

    // A station's own key: made once, private, the same on every reading until remade; a
    // damaged file is refused, not replaced.
    void stationKeyIsMadeOnceAndRemadeOnRequest()
    {
        QTemporaryDir dir;
        // The "data" folder does not exist yet, so the first load has to create it along with the
        // key.
        const StationKey file(dir.filePath(QStringLiteral("data")));
        const auto first = file.load();
        QVERIFY(first);
        QCOMPARE(first->publicKey.id, keyIdOf(first->publicKey.key));
        QCOMPARE(QFile::permissions(file.filePath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        // A second load must read the stored key, not make another.
        QCOMPARE(file.load()->secretKey.key, first->secretKey.key);
        const auto remade = file.remake();
        QVERIFY(remade);
        QVERIFY(remade->publicKey.id != first->publicKey.id);
        QCOMPARE(file.load()->publicKey.id, remade->publicKey.id);

        QFile damaged(file.filePath());
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a key\n");
        // Closing flushes the buffered text; without it the load below might not see the damage.
        damaged.close();
        QString error;
        QVERIFY(!file.load(&error));
        // Tied to the wording of the message: 损坏 has to stay in it.
        QVERIFY(error.contains(QStringLiteral("损坏")));
    }
};

QUIZMOOR_TEST_MAIN(TestBankSignature)
#include "tst_banksignature.moc"
