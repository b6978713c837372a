// The publisher's view of the fleet: the page `quizbank dashboard` writes (figures, a flag
// for what needs attention at each station, the reports left out, nothing a station wrote
// able to run or break the page), the same health in the merged workbook, and the page in
// a real browser with scripts off.

#include "bank/bankstatement.h"
#include "bank/stationreport.h"
#include "testhome.h"
#include "workbooks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "quizbankrun.h"

namespace {

// The stations of the fleet, by what their reports say. `seenHoursAgo`: when the server
// took the report (the file's time); `sentHoursAgo`: when the station says it made it.
struct Kind
{
    QString name;
    qint64 serial = 5;
    QString bank = QStringLiteral("安全知识");
    bool failed = false;
    double seenHoursAgo = 0.1;
    double sentHoursAgo = 0.1;
    bool health = true;
    qint64 runsToday = 10;
};

Kind kind(const QString &name, qint64 serial = 5, const QString &bank = QStringLiteral("安全知识"), bool failed = false,
          double seenHoursAgo = 0.1, double sentHoursAgo = 0.1, bool health = true)
{
    Kind k;
    k.name = name;
    k.serial = serial;
    k.bank = bank;
    k.failed = failed;
    k.seenHoursAgo = seenHoursAgo;
    k.sentHoursAgo = sentHoursAgo;
    k.health = health;
    return k;
}

} // namespace

class TestDashboard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_book;
    QString m_keys;
    QStringList m_reports;
    QString m_questionHash;
    QDateTime m_now = QDateTime::currentDateTimeUtc();

    // What each station's report says, and the flags the page must give it.
    const QList<std::pair<Kind, QStringList>> m_fleet = {
        {kind(QStringLiteral("一号 健康")), {}},
        {kind(QStringLiteral("二号 关机"), 5, QStringLiteral("安全知识"), false, 60, 60), {QStringLiteral("长时间未上报")}},
        {kind(QStringLiteral("三号 旧版"), 4), {QStringLiteral("题库版本落后")}},
        {kind(QStringLiteral("四号 失败"), 5, QStringLiteral("安全知识"), true), {QStringLiteral("检查失败")}},
        {kind(QStringLiteral("五号 别的库"), 9, QStringLiteral("消防知识")), {QStringLiteral("其他题库")}},
        {kind(QStringLiteral("六号 未同步"), 0, QString()), {QStringLiteral("未同步题库")}},
        {kind(QStringLiteral("七号 未来"), 5, QStringLiteral("安全知识"), false, 0.1, -48), {QStringLiteral("时钟异常")}},
        {kind(QStringLiteral("八号 老程序"), 5, QStringLiteral("安全知识"), false, 0.1, 0.1, false),
         {QStringLiteral("旧版程序，信息不全")}},
        {kind(QStringLiteral("<script>alert('站')</script>\u0007<b>九号</b>")), {}},
    };

    QString writeReport(const QString &folder, const BankSignature::KeyPair &key, const Kind &kind, const QString &sha)
    {
        StationReport report;
        report.stationId = QString::fromLatin1(key.publicKey.id);
        if (!kind.bank.isEmpty()) {
            report.keyId = QString(16, u'a');
            report.workbookSha256 = kind.bank == QStringLiteral("安全知识") ? sha : QString(64, u'e');
            report.questions = {{m_questionHash, 20, 5}};
        }
        if (kind.health) {
            StationHealth health;
            health.name = kind.name;
            health.program = QStringLiteral("1.0.3");
            health.bankName = kind.bank;
            health.bankSerial = kind.serial;
            health.checkFailed = kind.failed;
            health.checkWords = kind.failed ? QStringLiteral("无法连接服务器") : QStringLiteral("已是最新");
            health.failuresInRow = kind.failed ? 3 : 0;
            health.checkedAt = m_now.addSecs(-600);
            health.sentAt = m_now.addSecs(qint64(-kind.sentHoursAgo * 3600));
            const QDate today = m_now.toLocalTime().date();
            health.daily = {{today.addDays(-40), 100, 100, 100, 0, 0}, // outside every window
                            {today.addDays(-3), 5, 4, 2, 300, 600},
                            {today, kind.runsToday, 8, 6, 640, 1200}};
            report.health = health;
        } else {
            report.formatVersion = 2;
        }
        QByteArray json = report.toJson();
        if (!kind.health) // as a station before health was reported wrote it
            json.replace("\"version\":3", "\"version\":2");
        const QString path = QDir(folder).filePath(report.stationId + QStringLiteral(".json"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(SignedReport::seal(json, key));
        out.flush();
        out.setFileTime(m_now.addSecs(qint64(-kind.seenHoursAgo * 3600)), QFileDevice::FileModificationTime);
        return path;
    }

    QString page(const QStringList &extra = {})
    {
        const QString html = m_dir.filePath(QStringLiteral("fleet/index.html"));
        QDir().mkpath(m_dir.filePath(QStringLiteral("fleet")));
        Run run = quizbank(QStringList{QStringLiteral("dashboard")} + m_reports +
                           QStringList{QStringLiteral("--book"), m_book, QStringLiteral("--keys"), m_keys,
                                       QStringLiteral("--out"), html} +
                           extra);
        if (run.exitCode != 5)
            qWarning() << run.exitCode << run.err;
        QFile file(html);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

private slots:
    void initTestCase()
    {
        m_book = m_dir.filePath(QStringLiteral("bank.xlsx"));
        Workbooks::write(m_book, {{QStringLiteral("题库"),
                                   {{QStringLiteral("序号")},
                                    {1, QStringLiteral("单选题"), QStringLiteral("灭火器的压力表指针在绿区表示？"),
                                     QStringLiteral("正常"), QStringLiteral("异常"), QVariant(), QVariant(),
                                     QStringLiteral("A")}}}});
        Question q;
        q.type = QStringLiteral("单选题");
        q.content = QStringLiteral("灭火器的压力表指针在绿区表示？");
        q.optionA = QStringLiteral("正常");
        q.optionB = QStringLiteral("异常");
        m_questionHash = StationReport::contentHash(q);
        QFile book(m_book);
        QVERIFY(book.open(QIODevice::ReadOnly));
        const QByteArray sha = QCryptographicHash::hash(book.readAll(), QCryptographicHash::Sha256).toHex();
        const BankSignature::KeyPair publisher = BankSignature::generate();
        QFile sig(m_book + QStringLiteral(".sig"));
        QVERIFY(sig.open(QIODevice::WriteOnly));
        sig.write(BankStatement::make(QStringLiteral("安全知识"), 5, m_now, m_now.addDays(7), sha, publisher.secretKey)
                      .text());
        sig.close();

        const QString folder = m_dir.filePath(QStringLiteral("reports"));
        QDir().mkpath(folder);
        QByteArray enrolled;
        for (const auto &[kind, flags] : m_fleet) {
            const BankSignature::KeyPair key = BankSignature::generate();
            enrolled += BankSignature::publicKeyLine(key.publicKey);
            m_reports << writeReport(folder, key, kind, QString::fromLatin1(sha));
        }
        // Left out: a station nobody enrolled, and a report changed after signing.
        m_reports << writeReport(folder, BankSignature::generate(), kind(QStringLiteral("陌生终端")),
                                 QString::fromLatin1(sha));
        QFile changed(m_reports[0]);
        QVERIFY(changed.open(QIODevice::ReadOnly));
        const QByteArray forged = changed.readAll().replace("\"shown\":20", "\"shown\":99");
        QDir().mkpath(m_dir.filePath(QStringLiteral("other")));
        const QString forgedPath = m_dir.filePath(QStringLiteral("other/") + QFileInfo(m_reports[0]).fileName());
        QFile out(forgedPath);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(forged);
        out.close();
        m_reports << forgedPath;
        m_keys = m_dir.filePath(QStringLiteral("stations.txt"));
        QFile keys(m_keys);
        QVERIFY(keys.open(QIODevice::WriteOnly));
        keys.write(enrolled);
    }

    // Each station's row carries exactly the flags of what needs attention there; the rows
    // with problems come first.
    void stationsAreFlagged()
    {
        const QString html = page();
        QVERIFY(!html.isEmpty());
        const QStringList rows = html.section(QStringLiteral("<tbody>"), 1, 1)
                                     .section(QStringLiteral("</tbody>"), 0, 0)
                                     .split(QStringLiteral("<tr>"));
        QStringList order;
        for (const auto &[kind, flags] : m_fleet) {
            // A station of an older program sends no name: its id stands for it.
            const QString shown = !kind.health               ? QFileInfo(m_reports[order.size()]).completeBaseName()
                                  : kind.name.contains(u'<') ? QStringLiteral("九号")
                                                             : kind.name;
            order << shown;
            const auto row = std::find_if(rows.cbegin(), rows.cend(), [&shown](const QString &r) {
                return r.contains(shown);
            });
            QVERIFY2(row != rows.cend(), qPrintable(shown));
            QStringList found;
            static const QRegularExpression flag(QStringLiteral("<span class=\"flag [^\"]+\">([^<]+)</span>"));
            for (const QRegularExpressionMatch &m : flag.globalMatch(*row))
                found << m.captured(1);
            QCOMPARE(found, flags.isEmpty() ? QStringList{QStringLiteral("正常")} : flags);
        }
        // Problems first, the most pressing first: the silent station heads the list,
        // healthy ones come last.
        QVERIFY(rows.value(1).contains(QStringLiteral("二号 关机")));
        QVERIFY2(rows.constLast().contains(QStringLiteral("正常")), qPrintable(rows.constLast().left(600)));
    }

    // Figures count the runs of the page's day, 7 and 30 days, and no day outside them;
    // the stations left out are named with the reason.
    void figuresAndLeftOut()
    {
        const QString html = page();
        // Today: 10 runs at each of the 8 stations with health, reported with their day.
        QVERIFY2(html.contains(QStringLiteral("今天 答题人次</div><div class=\"big\">80</div>")), qPrintable(html.left(4000)));
        QVERIFY(html.contains(QStringLiteral("近 7 天 答题人次</div><div class=\"big\">120</div>")));
        QVERIFY(html.contains(QStringLiteral("近 30 天 答题人次</div><div class=\"big\">120</div>")));
        QVERIFY(html.contains(QStringLiteral("需要关注的终端</div><div class=\"big\">7</div>")));
        QVERIFY(html.contains(QStringLiteral("未采用的上报（2 份）")));
        QVERIFY(html.contains(QStringLiteral("未登记")));
        QVERIFY(html.contains(QStringLiteral("签名无效")));
        QVERIFY(html.contains(QStringLiteral("题库「安全知识」最新第 5 版")));
        // The hardest questions count only stations that hold this very workbook.
        QVERIFY(html.contains(QStringLiteral("灭火器的压力表指针在绿区表示？")));
    }

    // Nothing a station wrote becomes markup; the page runs no script and fetches nothing,
    // and says so to the browser (which then refuses both).
    void pageIsSelfContainedAndEscaped()
    {
        const QString html = page();
        QVERIFY(html.contains(QStringLiteral("Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\"")));
        QVERIFY(html.contains(QStringLiteral("&lt;script&gt;alert(&#39;站&#39;)&lt;/script&gt;&lt;b&gt;九号&lt;/b&gt;")));
        QVERIFY(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        QVERIFY(!html.contains(QStringLiteral("<b>")));
        QVERIFY(!html.contains(QChar(0x07)));
        static const QRegularExpression fetched(QStringLiteral("(src|href)\\s*=|url\\(|@import"),
                                                QRegularExpression::CaseInsensitiveOption);
        QVERIFY(!fetched.match(html).hasMatch());
        QVERIFY(html.toUtf8().size() < 2 * 1024 * 1024);
    }

    // The merged workbook gains the same health table and the fleet's days with charts.
    void mergeHasHealthAndDailySheets()
    {
        const QString stats = m_dir.filePath(QStringLiteral("stats.xlsx"));
        const Run run = quizbank(QStringList{QStringLiteral("stats"), QStringLiteral("merge")} + m_reports +
                                 QStringList{QStringLiteral("--book"), m_book, QStringLiteral("--keys"), m_keys,
                                             QStringLiteral("--out"), stats});
        QCOMPARE(run.exitCode, 5);
        const QList<QStringList> health = Workbooks::sheetCells(stats, 3);
        QCOMPARE(health.value(0).value(2), QStringLiteral("状态"));
        QCOMPARE(health.size(), 1 + m_fleet.size());
        QVERIFY(health.value(1).value(2).contains(QStringLiteral("长时间未上报")));
        const QList<QStringList> daily = Workbooks::sheetCells(stats, 4);
        QCOMPARE(daily.size(), 1 + StationHealth::dailyDays);
        QCOMPARE(daily.constLast().value(1), QStringLiteral("80")); // today's runs
        QVERIFY(!Workbooks::part(stats, "xl/charts/chart1.xml").isEmpty());
        // The pass rate's line has a dot on each day: a single day of data still shows.
        QVERIFY(Workbooks::part(stats, "xl/charts/chart2.xml").contains("<c:symbol val=\"circle\"/>"));
    }

    // The page in Debian's Chromium, scripts off by the page's own policy (the browser's
    // switch for it also stops its headless screenshots): it renders at a phone's and a wall
    // screen's width and prints; the pictures are kept for a person to look at.
    void opensInABrowser()
    {
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (chromium.isEmpty())
            QSKIP("chromium is not installed (scripts/deps.sh test installs it)");
        const QString html = m_dir.filePath(QStringLiteral("fleet/index.html"));
        QVERIFY(!page().isEmpty());
        const QString shots = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(QStringLiteral("dashboard-shots"));
        QDir().mkpath(shots);
        const auto browse = [&](const QStringList &what) {
            QTemporaryDir profile;
            QProcess browser;
            browser.start(chromium, QStringList{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                                QStringLiteral("--disable-gpu"), QStringLiteral("--disable-quic"),
                                                QStringLiteral("--no-first-run"),
                                                QStringLiteral("--disable-background-networking"),
                                                QStringLiteral("--disable-component-update"),
                                                QStringLiteral("--disable-sync"),
                                                QStringLiteral("--user-data-dir=") + profile.path()} +
                                        what + QStringList{QUrl::fromLocalFile(html).toString()});
            return browser.waitForFinished(90000) && browser.exitCode() == 0;
        };
        for (const QString &size : {QStringLiteral("390,1600"), QStringLiteral("1920,1400")}) {
            const QString png = QDir(shots).filePath(QStringLiteral("dashboard-%1.png").arg(size.section(u',', 0, 0)));
            QFile::remove(png);
            QVERIFY(browse({QStringLiteral("--window-size=") + size, QStringLiteral("--screenshot=") + png}));
            QFile picture(png);
            QVERIFY(picture.open(QIODevice::ReadOnly));
            QVERIFY(picture.read(8).startsWith("\x89PNG"));
            QVERIFY(picture.size() > 20000); // drawn, not blank
        }
        const QString pdf = QDir(shots).filePath(QStringLiteral("dashboard.pdf"));
        QFile::remove(pdf);
        QVERIFY(browse({QStringLiteral("--print-to-pdf=") + pdf, QStringLiteral("--no-pdf-header-footer")}));
        QFile printed(pdf);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QByteArray bytes = printed.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY(bytes.count("/Type /Page") + bytes.count("/Type/Page") >= 1);
    }
};

QUIZMOOR_TEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
