/*
 * Keeps the local question bank in step with a published one and reports the station's state back.
 * checkNow() starts runCheck(), which awaits a BankSyncCheck, takes over its outcome in
 * noteResult(), saves the state, sends a report if an address is set, and then plans the next
 * check through schedule(). m_checking stays set through the whole sequence, so checks and their
 * reports do not overlap. The coroutines may outlive the object, so they test a QPointer after
 * waiting before they use members again. The last result, failure count, fetch memory and report
 * fingerprint survive restarts as one JSON text in the settings.
 */
#include "banksync.h"

#include "../bank/dberror.h"
#include "../bank/questiondbservice.h"
#include "../bank/stationreport.h"
#include "../bank/usagelog.h"
#include "../core/appinfo.h"
#include "../core/async.h"
#include "../core/controllerregistry.h"
#include "../core/homesync.h"
#include "../core/logger.h"
#include "../core/settingkeys.h"
#include "../core/sputil.h"
#include "httpfetch.h"
#include "../bank/stationkey.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The first BankSync constructed registers itself here and clears the pointer when destroyed;
// further ones leave it alone.
BankSync *g_instance = nullptr;

const QString kLog = QStringLiteral("【题库同步】");
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// A single-shot timer: a new start() replaces both the waiting callback and the time left. The
// very coarse type keeps only about one-second accuracy, which is enough for waits counted in
// minutes.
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

QString pinnedName()
{
    return Settings::bankSyncName.orDefault(SpUtil::getBankSyncName()).trimmed();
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
    // Only the path is changed, so a query in the address is kept. Trailing slashes go first: path
    // "/reports//" with id "ab" becomes "/reports/ab.json".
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
                   QObject *parent, QString keyFolder)
    : QObject(parent)
    , m_config(std::move(config))
    , m_timer(std::move(timer))
    , m_random(std::move(random))
    , m_keyFolder(std::move(keyFolder))
    , m_startedAt(QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::UTC))
{
    if (!g_instance)
        g_instance = this;
    loadState();
}

// Cancelling tells a running check to end early; its coroutine then finds its QPointer null and
// leaves without touching members.
BankSync::~BankSync()
{
    m_timer->stop();
    if (m_cancel)
        m_cancel->cancel();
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

// The wait doubles with each failure after the first, up to eightfold, then varies by up to a
// tenth either way so that stations do not all ask at once. With a 60-minute interval and 3
// failures, two doublings give 240 minutes, and the random part makes that 216 to 264. The cap of
// one day is applied again at the end because the variation could exceed it. 0 and 1 failures both
// give the plain interval.
qint64 BankSync::nextDelayMs(qint64 intervalMs, int failures, double random)
{
    const int doublings = std::clamp(failures - 1, 0, 3);
    const double base = double(std::min(intervalMs << doublings, kDayMs));
    const double jittered = base * (0.9 + 0.2 * std::clamp(random, 0.0, 1.0));
    return std::min<qint64>(std::llround(jittered), kDayMs);
}

qint64 BankSync::nowMs() const
{
    return m_config.now ? m_config.now().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

// The key pair is loaded on first need and then kept. A failed load is logged but not remembered,
// so the next call tries again.
std::optional<BankSignature::KeyPair> BankSync::stationKey()
{
    if (!m_stationKey) {
        QString error;
        m_stationKey = StationKey(m_keyFolder).load(&error);
        if (!m_stationKey)
            Logger::error(kLog + error);
    }
    return m_stationKey;
}

QString BankSync::stationId()
{
    const auto key = stationKey();
    return key ? QString::fromLatin1(key->publicKey.id) : QString();
}

QString BankSync::stationKeyLine()
{
    const auto key = stationKey();
    return key ? QString::fromLatin1(BankSignature::publicKeyLine(key->publicKey)).trimmed() : QString();
}

// The new key brings a new station id, and with it a new report file name, so the fingerprint of
// the last report is dropped. Nothing is sent here; the next check's report carries the new id. If
// remaking fails, the key held in memory stays in use.
bool BankSync::remakeStationKey()
{
    QString error;
    std::optional<BankSignature::KeyPair> key = StationKey(m_keyFolder).remake(&error);
    if (!key) {
        Logger::error(kLog + error);
        return false;
    }
    m_stationKey = std::move(key);
    m_reported.clear();
    m_reportPending = true;
    saveState();
    Logger::info(kLog + QStringLiteral("已重新生成终端密钥，终端编号 ") + QString::fromLatin1(m_stationKey->publicKey.id));
    emit stateChanged();
    return true;
}

void BankSync::start()
{
    if (m_started)
        return;
    m_started = true;
    // Recorded before the first check, so that a reloadSettings() with unchanged settings does not
    // count as a change.
    m_scheduledFor = source() + u'\n' + pinnedKey() + u'\n' + pinnedName();
    if (active())
        checkNow();
    else
        launchDetached(readHeld());
}

// Fills in the held statement and question count from the database when no source is configured,
// since no check will then supply them.
QCoro::Task<> BankSync::readHeld()
{
    const QPointer<BankSync> self(this);
    std::pair<QByteArray, qint64> held;
    try {
        auto reading = QuestionDbService().getBankRelease();
        held = co_await reading;
    } catch (const DbError &) {
        co_return;
    }
    // A check may have started during the read. It sets the same fields from its own outcome, so
    // this older result must not be written over them.
    if (!self || m_checking)
        co_return;
    // The stored statement counts only if it verifies against the key pinned now. If the key
    // cannot be read, no statement is held, but the question count is still shown.
    const auto key = BankSignature::readPublicKey(pinnedKey().toUtf8());
    m_held = key ? BankStatement::readVerified(held.first, *key) : std::nullopt;
    m_questionCount = held.second;
    emit stateChanged();
}

void BankSync::reloadSettings()
{
    // These three values decide what a check fetches and accepts, so a change in any of them calls
    // for a check at once. The interval is left out: changing it alone only plans the next wait
    // anew. Switching off changes the plan too, so switching back on with the same source checks
    // again.
    const QString plan = source() + u'\n' + pinnedKey() + u'\n' + pinnedName();
    const bool changed = plan != m_scheduledFor;
    m_scheduledFor = plan;
    if (!active()) {
        m_timer->stop();
        m_plannedDelayMs = 0;
        m_checkAgain = false;
        // A running check ends before it can replace the bank; the console waits for it.
        if (m_cancel)
            m_cancel->cancel();
    } else if (m_started) {
        if (changed) {
            m_failures = 0;
            // The running check has already read the old settings. The flag makes runCheck() start
            // another when it ends, instead of waiting a full interval.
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

// Replaces any waiting timer with a new full wait, counted from now. A planned delay of 0 means
// that nothing is planned.
void BankSync::schedule()
{
    m_timer->stop();
    m_plannedDelayMs = 0;
    if (!m_started || !active())
        return;
    // The setting is in minutes.
    const qint64 intervalMs = Settings::bankSyncInterval.clamped(SpUtil::getBankSyncInterval()) * 60 * 1000;
    m_plannedDelayMs = nextDelayMs(intervalMs, m_failures, m_random());
    m_timer->start(m_plannedDelayMs, [this] { checkNow(); });
}

QCoro::Task<> BankSync::runCheck()
{
    const QPointer<BankSync> self(this);
    emit stateChanged();
    const QString ca = extraCa();
    // The token is shared with the check, so cancelling through m_cancel reaches it while this
    // coroutine is suspended.
    auto token = std::make_shared<CancelToken>();
    m_cancel = token;

    BankSyncRequest request;
    request.workbook = QUrl(source());
    request.publicKeyLine = pinnedKey().toUtf8();
    request.bankName = pinnedName();
    request.extraCaFile = ca;
    request.memory = m_memory;
    // Once a day the statement is fetched whole, whatever the server's validators say: a
    // deploy tool that keeps file times cannot hide a new one from a conditional request
    // for longer.
    request.conditional = nowMs() - m_memory.sigFetchedAt < kDayMs;

    BankSyncCheck check(m_config);
    BankSyncOutcome outcome;
    try {
        auto running = check.run(request, token);
        outcome = co_await running;
    } catch (const std::exception &e) {
        // Nothing the check expects (it reports its own failures): the bank is as it was.
        outcome.result = BankSyncOutcome::Result::failed;
        outcome.words = QStringLiteral("检查失败，已保留当前题库");
        outcome.detail = QString::fromUtf8(e.what());
        // noteResult() copies these fields from the outcome whatever the failure, so leaving them
        // at their defaults would wipe the memory, the held statement and the count.
        outcome.memory = m_memory;
        outcome.held = m_held;
        outcome.questionCount = m_questionCount;
    }
    // The object may have been destroyed during the wait; no member may be used before this test.
    if (!self)
        co_return;
    m_cancel.reset();

    // The order matters: members are updated first, then saved, and only then are listeners told,
    // so a handler of bankReplaced already sees the new count and statement.
    noteResult(outcome);
    saveState();
    if (outcome.result == BankSyncOutcome::Result::replaced) {
        if (HomeSync *home = ControllerRegistry::instance().findLive<HomeSync>())
            home->syncConfig(std::nullopt, m_questionCount, std::nullopt);
        emit bankReplaced(m_questionCount);
    }
    emit stateChanged();

    // The report also follows a failed or cancelled check, as long as a source is still set. The
    // address is read now, after the wait, while the CA setting is the one taken at the start.
    const QString reports = reportAddress();
    if (active() && !reports.isEmpty()) {
        auto sending = sendReport(reports, ca);
        co_await sending;
        if (!self)
            co_return;
    }

    // Cleared before checkNow(), which refuses to run while it is set. The follow-up check plans
    // its own successor, so this path leaves without calling schedule().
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

// Takes a check's outcome into the members that are shown, saved and reported. A failure also
// takes over the outcome's memory, statement and count; only a cancelled check leaves everything
// as it was, including the failure count.
void BankSync::noteResult(const BankSyncOutcome &outcome)
{
    if (outcome.result == BankSyncOutcome::Result::cancelled) {
        Logger::info(kLog + outcome.words + QStringLiteral("：") + outcome.detail);
        return; // nothing was changed, and nothing learnt
    }
    const qint64 now = nowMs();
    const bool failed = outcome.result == BankSyncOutcome::Result::failed;
    // A result is logged when it differs from the one before: a station that cannot reach
    // its server for a week writes one line, not one per check.
    const bool news = outcome.words != m_lastResult || failed != m_lastCheckFailed;
    // The comparison above needs the previous words and flag, so these assignments must stay below
    // it.
    m_lastCheckAt = now;
    m_lastResult = outcome.words;
    m_lastCheckFailed = failed;
    m_memory = outcome.memory;
    m_held = outcome.held;
    m_questionCount = outcome.questionCount;
    // The import notes describe the bank now held, so they stay until the next replacement,
    // through checks that find nothing new.
    if (outcome.result == BankSyncOutcome::Result::replaced) {
        m_importNotes = outcome.notes;
        m_notedRows = outcome.notedRows;
    }
    if (failed) {
        ++m_failures;
        if (news)
            Logger::error(kLog + outcome.words + QStringLiteral("：") + outcome.detail);
        return;
    }
    m_failures = 0;
    if (outcome.result == BankSyncOutcome::Result::replaced && m_held)
        Logger::info(kLog + outcome.words +
                     QStringLiteral("（「%1」第 %2 版，签名密钥 %3，文件 SHA-256 %4）")
                         .arg(m_held->name)
                         .arg(m_held->serial)
                         .arg(QString::fromLatin1(m_held->keyId), QString::fromLatin1(m_held->sha256)) +
                     (m_notedRows > 0 ? QStringLiteral("；未导入或有提示的行：") + m_importNotes.join(QStringLiteral("，"))
                                      : QString()));
    else if (news)
        Logger::info(kLog + outcome.words);
}

// Gathers the figures, compares their fingerprint with the last one sent, and signs and uploads
// the report if needed. The strings are taken by value because the coroutine suspends, and
// references could outlive what they point to. Key and statement are copied at the start, so the
// whole report speaks of one station id and one bank version even if the members change meanwhile.
QCoro::Task<> BankSync::sendReport(QString reportUrl, QString ca)
{
    const QPointer<BankSync> self(this);
    const std::optional<BankSignature::KeyPair> key = stationKey();
    if (!key)
        co_return;
    // The answer counts name the published version they were counted on: none without one.
    const std::optional<BankStatement> held = m_held;
    QList<Question> bank;
    QHash<qint64, AnswerCounts> counts;
    if (held) {
        // Unlike the usage days below, the answer counts are essential when a bank is held: if
        // they cannot be read, no report is sent this time.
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
    }
    // The run log's days; a run log that cannot be read leaves them out, not the report.
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).toLocalTime().date();
    QList<DailyUsage> days;
    try {
        // Today is one of the days, hence the 1: with dailyDays at 7 the range would begin six
        // days back.
        auto reading = QuestionDbService().getDailyUsage(today.addDays(1 - StationHealth::dailyDays), today);
        days = co_await reading;
    } catch (const DbError &e) {
        if (self)
            Logger::error(kLog + QStringLiteral("无法读取使用记录：") + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    StationReport report = held ? StationReport::of(bank, counts) : StationReport{};
    report.stationId = QString::fromLatin1(key->publicKey.id);
    if (held) {
        report.keyId = QString::fromLatin1(held->keyId);
        report.workbookSha256 = QString::fromLatin1(held->sha256);
    }
    StationHealth health;
    health.name = Settings::bankSyncStationName.orDefault(SpUtil::getBankSyncStationName()).trimmed();
    health.program = AppInfo::version;
    if (held) {
        health.bankName = held->name;
        health.bankSerial = held->serial;
        health.bankPublished = held->published;
    }
    health.checkWords = m_lastResult;
    health.checkFailed = m_lastCheckFailed;
    health.failuresInRow = m_failures;
    health.startedAt = m_startedAt;
    for (const DailyUsage &day : std::as_const(days)) {
        if (day.runs > 0)
            health.daily.append(day);
    }
    // Sent when what it says changed (the times it was made and checked aside), and at
    // least once a day: a document someone else put in its place does not stay there.
    report.health = health;
    const QString fingerprint =
        QString::fromLatin1(QCryptographicHash::hash(report.toJson(), QCryptographicHash::Sha256).toHex());
    const qint64 now = nowMs();
    // Filled in only after the fingerprint is taken; set earlier, these times would make every
    // report look changed.
    health.checkedAt = m_lastCheckAt > 0 ? QDateTime::fromMSecsSinceEpoch(m_lastCheckAt, Qt::UTC) : QDateTime();
    health.sentAt = QDateTime::fromMSecsSinceEpoch(now, Qt::UTC);
    report.health = health;
    // The last test covers a clock that was set back: the difference is then negative and under a
    // day, and without it the daily resend would wait until the clock had caught up.
    if (fingerprint == m_reported && now - m_reportedAt < kDayMs && now >= m_reportedAt) {
        m_reportPending = false;
        co_return;
    }
    // Stays true if the upload fails. The fingerprint is not updated in that case, so the next
    // check tries again.
    m_reportPending = true;
    const QByteArray json = SignedReport::seal(report.toJson(), *key);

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
    // Any 2xx status counts as delivered, so 204 passes and 304 does not. An exception with an
    // empty text leaves the status at 0 and is caught here as well.
    if (failure.isEmpty() && (status < 200 || status > 299))
        failure = QStringLiteral("服务器返回 HTTP %1").arg(status);
    if (failure.isEmpty()) {
        m_reported = fingerprint;
        m_reportedAt = now;
        m_reportPending = false;
        Logger::info(kLog + QStringLiteral("已上报终端状态和作答统计：") + target.toString());
        // Needed although runCheck() has already saved, because that happened before the
        // fingerprint and time were set.
        saveState();
    } else {
        Logger::error(kLog + QStringLiteral("上报失败，下次检查时重试：") + failure);
    }
}

namespace {

// A whole number read back from the stored state, or `fallback` when it is absent, not a
// whole number, or out of range: anyone may have edited the settings file.
qint64 storedNumber(const QJsonObject &state, const char *key, qint64 min, qint64 max, qint64 fallback)
{
    // toInteger() yields the fallback for text and for fractions such as 2.5; the range test then
    // turns away values such as -3. The bounds also make the caller's cast of the failure count to
    // int lossless.
    const qint64 value = state.value(QLatin1String(key)).toInteger(fallback);
    return value < min || value > max ? fallback : value;
}

constexpr qint64 kLatestTimeMs = 253402300799000; // 9999-12-31 23:59:59 UTC

} // namespace

// Missing or malformed JSON parses to an empty object, so each field falls back to its default and
// a damaged setting does not stop the start. The held statement is not part of this state; it
// comes from readHeld() or from a check.
void BankSync::loadState()
{
    const QJsonObject state = QJsonDocument::fromJson(SpUtil::getBankSyncState().value_or(QString()).toUtf8()).object();
    m_memory = BankSyncMemory::fromJson(state.value(QLatin1String("memory")).toObject());
    m_lastCheckAt = storedNumber(state, "lastCheckAt", 0, kLatestTimeMs, 0);
    m_lastResult = state.value(QLatin1String("lastResult")).toString();
    m_lastCheckFailed = state.value(QLatin1String("lastCheckFailed")).toBool();
    m_failures = int(storedNumber(state, "failures", 0, 1000000, 0));
    m_importNotes.clear();
    for (const QJsonValue &note : state.value(QLatin1String("importNotes")).toArray())
        m_importNotes << note.toString();
    m_notedRows = storedNumber(state, "notedRows", 0, std::numeric_limits<int>::max(), 0);
    m_reported = state.value(QLatin1String("reported")).toString();
    m_reportedAt = storedNumber(state, "reportedAt", 0, kLatestTimeMs, 0);
}

void BankSync::saveState()
{
    // JSON numbers are doubles, exact for whole numbers up to 2^53. The latest time accepted on
    // loading, about 2.5 × 10^14 ms, lies well below that, so times come back unchanged.
    const QJsonObject state{{QStringLiteral("memory"), m_memory.toJson()},
                            {QStringLiteral("lastCheckAt"), double(m_lastCheckAt)},
                            {QStringLiteral("lastResult"), m_lastResult},
                            {QStringLiteral("lastCheckFailed"), m_lastCheckFailed},
                            {QStringLiteral("failures"), m_failures},
                            {QStringLiteral("importNotes"), QJsonArray::fromStringList(m_importNotes)},
                            {QStringLiteral("notedRows"), double(m_notedRows)},
                            {QStringLiteral("reported"), m_reported},
                            {QStringLiteral("reportedAt"), double(m_reportedAt)}};
    SpUtil::saveBankSyncState(QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact)));
}
