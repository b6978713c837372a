// The publisher's signatures: what a station accepts and what it refuses.

#include "bank/banksignature.h"
#include "testhome.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace BankSignature;

class TestBankSignature : public QObject
{
    Q_OBJECT

private slots:
    void signedBytesVerifyAndNothingElseDoes_data()
    {
        QTest::addColumn<int>("change"); // what happens between signing and checking
        QTest::addColumn<int>("verdict");
        QTest::newRow("as signed") << 0 << int(Verdict::valid);
        QTest::newRow("one byte changed") << 1 << int(Verdict::badSignature);
        QTest::newRow("one byte added") << 2 << int(Verdict::badSignature);
        QTest::newRow("signed by another key") << 3 << int(Verdict::otherKey);
        QTest::newRow("another key claiming the pinned id") << 4 << int(Verdict::badSignature);
        QTest::newRow("garbled signature") << 5 << int(Verdict::malformed);
        QTest::newRow("empty signature file") << 6 << int(Verdict::malformed);
        QTest::newRow("two signature lines") << 7 << int(Verdict::malformed);
    }
    void signedBytesVerifyAndNothingElseDoes()
    {
        QFETCH(int, change);
        QFETCH(int, verdict);
        const KeyPair pinned = generate();
        const KeyPair other = generate();
        QByteArray book("PK\x03\x04 a workbook's bytes \x00\xff", 27);
        QByteArray sig = signatureLine(sign(book, pinned.secretKey));
        switch (change) {
        case 1:
            book[10] = char(book[10] ^ 1);
            break;
        case 2:
            book.append('\n');
            break;
        case 3:
            sig = signatureLine(sign(book, other.secretKey));
            break;
        case 4: {
            Signature forged = sign(book, other.secretKey);
            forged.id = pinned.publicKey.id;
            sig = signatureLine(forged);
            break;
        }
        case 5:
            sig = "<html>404 Not Found</html>";
            break;
        case 6:
            sig.clear();
            break;
        case 7:
            sig += sig;
            break;
        default:
            break;
        }
        QCOMPARE(int(verify(book, sig, pinned.publicKey)), verdict);
    }

    void linesReadBackAndRefuseWhatIsNotOne()
    {
        const KeyPair pair = generate();
        QCOMPARE(pair.publicKey.id.size(), 16);
        QCOMPARE(pair.publicKey.id, pair.secretKey.id);
        const auto pub = readPublicKey(publicKeyLine(pair.publicKey));
        QVERIFY(pub);
        QCOMPARE(pub->key, pair.publicKey.key);
        QVERIFY(readSecretKey(secretKeyLine(pair.secretKey)));
        QVERIFY(readPublicKey("  " + publicKeyLine(pair.publicKey) + "  ")); // white space around

        QByteArray wrongId = publicKeyLine(pair.publicKey);
        wrongId[0] = wrongId[0] == '0' ? '1' : '0';
        for (const QByteArray &bad : {QByteArray(), QByteArray("abc"), wrongId, secretKeyLine(pair.secretKey),
                                      pair.publicKey.id + " !!notbase64!!"}) {
            QVERIFY2(!readPublicKey(bad), bad.constData());
        }
        QVERIFY(!readSecretKey(publicKeyLine(pair.publicKey)));
    }

    void keyFilesAreWrittenOnceAndTheSecretStaysPrivate()
    {
        QTemporaryDir dir;
        const KeyPair pair = generate();
        QCOMPARE(writeKeyPair(dir.path(), pair), QString());
        const QString secret = dir.filePath(QStringLiteral("publisher.key"));
        QCOMPARE(QFile::permissions(secret) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                               | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QFile pub(dir.filePath(QStringLiteral("publisher.pub")));
        QVERIFY(pub.open(QIODevice::ReadOnly));
        QCOMPARE(readPublicKey(pub.readAll())->key, pair.publicKey.key);

        // A second key pair never replaces the first.
        QVERIFY(!writeKeyPair(dir.path(), generate()).isEmpty());
        QFile kept(secret);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(readSecretKey(kept.readAll())->key, pair.secretKey.key);
    }
};

QUIZMOOR_TEST_MAIN(TestBankSignature)
#include "tst_banksignature.moc"
