#include "banksync.h"

#include "../bank/dberror.h"
#include "../bank/questiondbservice.h"
#include "../bank/stationreport.h"
#include "../core/async.h"
#include "../core/controllerregistry.h"
#include "../core/homesync.h"
#include "../core/logger.h"
#include "../core/settingkeys.h"
#include "../core/sputil.h"
#include "httpfetch.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

BankSync *g_instance = nullptr;

const QString kLog = QStringLiteral("【题库同步】");
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

class QtBankSyncTimer : public BankSyncTimer
{
public:
    QtBankSyncTimer()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::VeryCoarseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_fire)
                m_fire();
        });
    }
    void start(qint64 ms, std::function<void()> fire) override
    {
        m_fire = std::move(fire);
        m_timer.start(std::chrono::milliseconds(ms));
    }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
    std::function<void()> m_fire;
};

QString pinnedKey()
{
    return Settings::bankSyncPublicKey.orDefault(SpUtil::getBankSyncPublicKey()).trimmed();
}

QString extraCa()
{
    return Settings::bankSyncExtraCa.orDefault(SpUtil::getBankSyncExtraCa()).trimmed();
}

QString reportAddress()
{
    return Settings::bankSyncReportUrl.orDefault(SpUtil::getBankSyncReportUrl()).trimmed();
}

// "<report address>/<station id>.json"
QUrl reportTarget(const QString &address, const QString &stationId)
{
    QUrl url(address);
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + u'/' + stationId + QStringLiteral(".json"));
    return url;
}

} // namespace

BankSync::BankSync(QObject *parent)
    : BankSync(
          BankSyncConfig{}, std::make_unique<QtBankSyncTimer>(),
          [] { return QRandomGenerator::global()->generateDouble(); }, parent)
{
}

BankSync::BankSync(BankSyncConfig config, std::unique_ptr<BankSyncTimer> timer, std::function<double()> random,
                   QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_timer(std::move(timer))
    , m_random(std::move(random))
{
    if (!g_instance)
        g_instance = this;
    loadState();
}

BankSync::~BankSync()
{
    m_timer->stop();
    if (g_instance == this)
        g_instance = nullptr;
}

BankSync *BankSync::instance()
{
    return g_instance;
}

QString BankSync::configuredSource()
{
    return Settings::bankSyncUrl.orDefault(SpUtil::getBankSyncUrl()).trimmed();
}

bool BankSync::active() const
{
    return !source().isEmpty();
}

qint64 BankSync::nextDelayMs(qint64 intervalMs, int failures, double random)
{
    const int doublings = std::clamp(failures - 1, 0, 3);
    const double base = double(std::min(intervalMs << doublings, kDayMs));
    const double jittered = base * (0.9 + 0.2 * std::clamp(random, 0.0, 1.0));
    return std::min<qint64>(std::llround(jittered), kDayMs);
}

QString BankSync::stationId()
{
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
    QString id = SpUtil::getBankSyncStationId().value_or(QString());
    if (form.match(id).hasMatch())
        return id;
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    id = QString::fromLatin1(bytes.toHex());
    SpUtil::saveBankSyncStationId(id);
    return id;
}

void BankSync::start()
{
    if (m_started)
        return;
    m_started = true;
    m_scheduledFor = source() + u'\n' + pinnedKey();
    if (active())
        checkNow();
}

void BankSync::reloadSettings()
{
    const QString plan = source() + u'\n' + pinnedKey();
    const bool changed = plan != m_scheduledFor;
    m_scheduledFor = plan;
    if (!active()) {
        m_timer->stop();
        m_plannedDelayMs = 0;
        m_checkAgain = false;
    } else if (m_started) {
        if (changed) {
            m_failures = 0;
            if (m_checking)
                m_checkAgain = true;
            else
                checkNow();
        } else if (!m_checking) {
            schedule(); // the interval may have changed
        }
    }
    emit stateChanged();
}

void BankSync::checkNow()
{
    if (m_checking || !active())
        return;
    m_checking = true; // at once: a second call before the check starts is refused
    m_timer->stop();
    m_plannedDelayMs = 0;
    launchDetached(runCheck());
}

void BankSync::schedule()
{
    m_timer->stop();
    m_plannedDelayMs = 0;
    if (!m_started || !active())
        return;
    const qint64 intervalMs = Settings::bankSyncInterval.clamped(SpUtil::getBankSyncInterval()) * 60 * 1000;
    m_plannedDelayMs = nextDelayMs(intervalMs, m_failures, m_random());
    m_timer->start(m_plannedDelayMs, [this] { checkNow(); });
}

QCoro::Task<> BankSync::runCheck()
{
    const QPointer<BankSync> self(this);
    emit stateChanged();
    const QString url = source();
    const QString ca = extraCa();

    BankSyncCheck check(m_config);
    BankSyncOutcome outcome;
    try {
        auto running = check.run(QUrl(url), pinnedKey().toUtf8(), ca, m_version);
        outcome = co_await running;
    } catch (const std::exception &e) {
        // Nothing the check expects (it reports its own failures): the bank is as it was.
        outcome.result = BankSyncOutcome::Result::failed;
        outcome.words = QStringLiteral("检查失败，已保留当前题库");
        outcome.detail = QString::fromUtf8(e.what());
        outcome.version = m_version;
    }
    if (!self)
        co_return;

    qint64 count = outcome.questionCount;
    if (outcome.result == BankSyncOutcome::Result::upToDate) {
        try {
            auto counting = QuestionDbService().countQuestions();
            count = co_await counting;
        } catch (const DbError &) {
            count = m_lastSuccessCount;
        }
        if (!self)
            co_return;
    }
    noteResult(outcome);
    if (outcome.result != BankSyncOutcome::Result::failed)
        m_lastSuccessCount = count;
    saveState();
    if (outcome.result == BankSyncOutcome::Result::replaced) {
        if (HomeSync *home = ControllerRegistry::instance().findLive<HomeSync>())
            home->syncConfig(std::nullopt, count, std::nullopt);
        emit bankReplaced(count);
    }
    emit stateChanged();

    if (const QString reports = reportAddress(); !reports.isEmpty()) {
        auto sending = sendReport(reports, ca);
        co_await sending;
        if (!self)
            co_return;
    }

    m_checking = false;
    if (std::exchange(m_checkAgain, false) && active()) {
        emit checkFinished();
        checkNow();
        co_return;
    }
    schedule();
    emit stateChanged();
    emit checkFinished();
}

void BankSync::noteResult(const BankSyncOutcome &outcome)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const bool failed = outcome.result == BankSyncOutcome::Result::failed;
    // A result is logged when it differs from the one before: a station that cannot reach
    // its server for a week writes one line, not one per check.
    const bool news = outcome.words != m_lastResult || failed != m_lastCheckFailed;
    m_lastCheckAt = now;
    m_lastResult = outcome.words;
    m_lastCheckFailed = failed;
    if (failed) {
        ++m_failures;
        if (news)
            Logger::error(kLog + outcome.words + QStringLiteral("：") + outcome.detail);
        return;
    }
    m_failures = 0;
    m_lastSuccessAt = now;
    m_version = outcome.version;
    if (outcome.result == BankSyncOutcome::Result::replaced)
        Logger::info(kLog + outcome.words +
                     QStringLiteral("（签名密钥 %1，文件 SHA-256 %2）")
                         .arg(QString::fromLatin1(m_version.keyId), m_version.workbookSha256));
    else if (news)
        Logger::info(kLog + outcome.words);
}

QCoro::Task<> BankSync::sendReport(QString reportUrl, QString ca)
{
    const QPointer<BankSync> self(this);
    if (m_version.keyId.isEmpty())
        co_return; // the bank does not come from a source yet: nothing to name it by
    QList<Question> bank;
    QHash<qint64, AnswerCounts> counts;
    try {
        auto reading = QuestionDbService().getAllQuestions();
        bank = co_await reading;
        auto counting = QuestionDbService().getAnswerCounts();
        counts = co_await counting;
    } catch (const DbError &e) {
        if (self)
            Logger::error(kLog + QStringLiteral("无法读取作答统计：") + QString::fromUtf8(e.what()));
        co_return;
    }
    if (!self)
        co_return;
    StationReport report = StationReport::of(bank, counts);
    report.stationId = stationId();
    report.keyId = QString::fromLatin1(m_version.keyId);
    report.workbookSha256 = m_version.workbookSha256;
    const QByteArray json = report.toJson();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(json, QCryptographicHash::Sha256).toHex());
    if (hash == m_reported) {
        m_reportPending = false;
        co_return;
    }
    m_reportPending = true;

    const QUrl target = reportTarget(reportUrl, report.stationId);
    BankSyncCheck check(m_config);
    QString failure;
    int status = 0;
    try {
        auto putting = check.put(target, json, ca);
        status = co_await putting;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (failure.isEmpty() && (status < 200 || status > 299))
        failure = QStringLiteral("服务器返回 HTTP %1").arg(status);
    if (failure.isEmpty()) {
        m_reported = hash;
        m_reportPending = false;
        Logger::info(kLog + QStringLiteral("已上报作答统计：") + target.toString());
        saveState();
    } else {
        Logger::error(kLog + QStringLiteral("上报作答统计失败，下次检查时重试：") + failure);
    }
}

void BankSync::loadState()
{
    const QJsonObject state = QJsonDocument::fromJson(SpUtil::getBankSyncState().value_or(QString()).toUtf8()).object();
    m_version = BankSyncVersion::fromJson(state.value(QLatin1String("version")).toObject());
    m_lastSuccessAt = qint64(state.value(QLatin1String("lastSuccessAt")).toDouble());
    m_lastSuccessCount = qint64(state.value(QLatin1String("lastSuccessCount")).toDouble());
    m_lastCheckAt = qint64(state.value(QLatin1String("lastCheckAt")).toDouble());
    m_lastResult = state.value(QLatin1String("lastResult")).toString();
    m_lastCheckFailed = state.value(QLatin1String("lastCheckFailed")).toBool();
    m_failures = std::max(0, state.value(QLatin1String("failures")).toInt());
    m_reported = state.value(QLatin1String("reported")).toString();
}

void BankSync::saveState()
{
    const QJsonObject state{{QStringLiteral("version"), m_version.toJson()},
                            {QStringLiteral("lastSuccessAt"), double(m_lastSuccessAt)},
                            {QStringLiteral("lastSuccessCount"), double(m_lastSuccessCount)},
                            {QStringLiteral("lastCheckAt"), double(m_lastCheckAt)},
                            {QStringLiteral("lastResult"), m_lastResult},
                            {QStringLiteral("lastCheckFailed"), m_lastCheckFailed},
                            {QStringLiteral("failures"), m_failures},
                            {QStringLiteral("reported"), m_reported}};
    SpUtil::saveBankSyncState(QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact)));
}
