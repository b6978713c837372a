// Installer verification with osslsigncode against executables and certificates made here:
// only a file signed by the configured publisher, chained to the trusted root, is started.

#include "installerseams.h"
#include "servicefakes.h"
#include "osslverifier.h"
#include "testhome.h"
#include "testinstaller.h"
#include "upgradeservice.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Goes into the issued certificates and into the service's config, so the self-signed case carries
// exactly the expected name and differs in its chain alone.
const QString kPublisher = QStringLiteral("Corvane Interactive Co., Ltd.");

} // namespace

// One root, one unsigned file and one signed file are made up front. Each data row works on its
// own copy or newly signed file, because rows alter or lose their target while later tests still
// need the originals.
class TestInstallerVerify : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    QString m_unsigned;
    QString m_signed;
    // Made in initTestCase, once the temporary directory's path is known, and owned by this class
    // until cleanupTestCase deletes it.
    testinstaller::Pki *m_pki = nullptr;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        m_pki = new testinstaller::Pki(m_dir.path());
        m_root = m_pki->makeRoot(QStringLiteral("Quiz Test Root"));
        QVERIFY2(!m_root.isEmpty(), qPrintable(m_pki->lastError()));
        m_unsigned = path(QStringLiteral("unsigned.exe"));
        QVERIFY(testinstaller::writeFile(m_unsigned, testinstaller::minimalPe(4096)));
        const testinstaller::Signer publisher = m_pki->issue(QStringLiteral("publisher"), kPublisher);
        QVERIFY2(!publisher.certificate.isEmpty(), qPrintable(m_pki->lastError()));
        m_signed = path(QStringLiteral("signed.exe"));
        QVERIFY2(m_pki->sign(m_unsigned, m_signed, publisher), qPrintable(m_pki->lastError()));
    }
    void cleanupTestCase() { delete m_pki; }

    void reportParsing()
    {
        // The report has two signer blocks. The parser must take Signer #0, the one that signed
        // the file, and not the root listed further down with serial 77 and subject /CN=Root.
        const QString report = QStringLiteral("Signature Index: 0  (Primary Signature)\n\n"
                                              "Signer's certificate:\n\t------------------\n\tSigner #0:\n"
                                              "\t\tSubject: /C=CN/O=A/CN=B\n\t\tIssuer : /CN=Root\n"
                                              "\t\tSerial : 00F8570A\n\nSigning certificate chain verified using:\n"
                                              "\tSigner #1:\n\t\tSubject: /CN=Root\n\t\tSerial : 77\n");
        // The leading zeros go: 00F8570A becomes F8570A.
        QCOMPARE(OsslsigncodeVerifier::signerSerial(report), QStringLiteral("F8570A"));
        QCOMPARE(OsslsigncodeVerifier::signerSubject(report), QStringLiteral("/C=CN/O=A/CN=B"));
        // Colons, lower case and leading zeros are all evened out, so serials written in different
        // styles can be compared as strings.
        QCOMPARE(OsslsigncodeVerifier::normalisedSerial(QStringLiteral("00:f8:57:0a")), QStringLiteral("F8570A"));
        // A report without a signer gives an empty string.
        QCOMPARE(OsslsigncodeVerifier::signerSerial(QStringLiteral("Failed\n")), QString());
    }

    // Which files pass, and that only those are started, with the four switches; a file
    // that is refused is deleted.
    void onlyThePublishersSignaturePasses_data()
    {
        QTest::addColumn<QString>("file");
        // "trusted" is the verifier's answer and "started" the service's. They differ in the row
        // with another publisher: its chain is good, but its name is not the configured one.
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("started");
        QTest::newRow("signed by the publisher") << "signed" << true << true;
        QTest::newRow("unsigned") << "unsigned" << false << false;
        QTest::newRow("tampered after signing") << "tampered" << false << false;
        QTest::newRow("another publisher, same root") << "other" << true << false;
        QTest::newRow("publisher's name, self-signed") << "selfsigned" << false << false;
    }
    void onlyThePublishersSignaturePasses()
    {
        QFETCH(QString, file);
        QFETCH(bool, trusted);
        QFETCH(bool, started);

        const QString target = path(QStringLiteral("try-") + file + QStringLiteral(".exe"));
        // QFile::copy does not overwrite, so a file left under this name would fail the row.
        QFile::remove(target);
        if (file == QLatin1String("signed")) {
            QVERIFY(QFile::copy(m_signed, target));
        } else if (file == QLatin1String("unsigned")) {
            QVERIFY(QFile::copy(m_unsigned, target));
        } else if (file == QLatin1String("tampered")) {
            QVERIFY(QFile::copy(m_signed, target));
            // The file object ends with this branch, which closes it and writes out the two bytes
            // before the verifier reads the target.
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(1500); // inside the section, covered by the signature
            f.write("\x90\x90");
        } else if (file == QLatin1String("other")) {
            QVERIFY(m_pki->sign(m_unsigned, target, m_pki->issue(QStringLiteral("other"), QStringLiteral("Other Co."))));
        } else if (file == QLatin1String("selfsigned")) {
            // The last argument makes the certificate its own issuer, so the name matches but
            // nothing leads to the test root.
            QVERIFY(m_pki->sign(m_unsigned, target, m_pki->issue(QStringLiteral("self"), kPublisher, true)));
        }

        auto verifier = std::make_shared<OsslsigncodeVerifier>(m_root);
        // The verifier is asked directly first, then handed to the service below, so a failure
        // shows which of the two decided wrongly.
        const SignatureCheck check = QCoro::waitFor(verifier->verify(target));
        QVERIFY2(check.trusted == trusted, qPrintable(check.errorText));
        if (trusted)
            QCOMPARE(check.signer, file == QLatin1String("other") ? QStringLiteral("Other Co.") : kPublisher);
        else
            QVERIFY(!check.errorText.isEmpty());

        auto launcher = std::make_shared<RecordingLauncher>();
        UpgradeConfig config;
        config.publisher = kPublisher;
        config.tempRoot = m_dir.path();
        config.verifier = verifier;
        config.launcher = launcher;
        UpgradeService service(config);
        QCOMPARE(QCoro::waitFor(service.installAndRelaunch(target)), started);
        // Exactly one start is expected: the target's path first, then the installer switches.
        const QList<QStringList> expected{QStringList{target} + installerSwitches};
        QCOMPARE(launcher->starts, started ? expected : QList<QStringList>());
        // An accepted file must still exist because the started installer runs from it; a refused
        // one is gone.
        QCOMPARE(QFile::exists(target), started);
    }

    // Without the test root the system's roots do not know the signer.
    void theRootMustBeTrusted()
    {
        OsslsigncodeVerifier verifier(path(QStringLiteral("publisher.pem"))); // a leaf is not a root
        // This is the same file that passes in the first data row, so only the configured root can
        // cause the refusal.
        QVERIFY(!QCoro::waitFor(verifier.verify(m_signed)).trusted);
    }
};

QUIZMOOR_TEST_MAIN(TestInstallerVerify)
#include "tst_installerverify.moc"
