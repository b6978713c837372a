#pragma once

#include "../core/appexport.h"
#include "banksynccheck.h"
#include "upgradeservice.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>

// When the next check runs. The program uses a QTimer; tests fire it by hand.
class APP_EXPORT BankSyncTimer
{
public:
    virtual ~BankSyncTimer() = default;
    // Calls `fire` once, after `ms` milliseconds, unless started again or stopped first.
    virtual void start(qint64 ms, std::function<void()> fire) = 0;
    virtual void stop() = 0;
};

// Keeps the bank in step with a bank its publisher signs and puts on a web server, for
// organisations that run many stations: checks the source on a schedule and replaces the
// whole bank with each new signed version; every failure keeps the bank as it was. The
// source, the publisher's key and the bank's name live in the settings
// (Settings::bankSync*). While a source is set the bank belongs to it: the console does
// not edit it; nor while a check is still running after the source was removed.
//
// One instance per process, made at start-up; its state is what the console's card shows.
class APP_EXPORT BankSync : public QObject
{
    Q_OBJECT
    // A source is set: the bank follows it.
    Q_PROPERTY(bool active READ active NOTIFY stateChanged)
    // The source's address as stored.
    Q_PROPERTY(QString source READ source NOTIFY stateChanged)
    // A check (download, verification, import) is running.
    Q_PROPERTY(bool checking READ checking NOTIFY stateChanged)
    // The last check, whatever its end (0 for never), and its result in words: "已是最新",
    // "已更新：共 N 道题", "签名无效，已保留当前题库", "发布已过期：...", ...
    Q_PROPERTY(qint64 lastCheckAt READ lastCheckAt NOTIFY stateChanged)
    Q_PROPERTY(QString lastResult READ lastResult NOTIFY stateChanged)
    Q_PROPERTY(bool lastCheckFailed READ lastCheckFailed NOTIFY stateChanged)

public:
    explicit BankSync(QObject *parent = nullptr);
    // With the check's limits and folder, a timer and a source of randomness (0 <= r < 1)
    // of the caller's choice; `keyFolder`: where the station's key lives (see StationKey).
    BankSync(BankSyncConfig config, std::unique_ptr<BankSyncTimer> timer, std::function<double()> random,
             QObject *parent = nullptr, QString keyFolder = QString());
    ~BankSync() override;

    // The wait before the next check: the interval, ±10 % so that many stations do not
    // ask in the same second; after `failures` failed checks in a row the interval is
    // doubled for each failure after the first, up to 8 times, and never more than 24 h.
    static qint64 nextDelayMs(qint64 intervalMs, int failures, double random);
    // The wait the schedule chose last (0 when nothing is planned).
    qint64 plannedDelayMs() const { return m_plannedDelayMs; }
    int failuresInRow() const { return m_failures; }
    // This station's id in its reports (its key's id) and its public key line, as the
    // publisher enrols it; empty when the key cannot be read or made.
    QString stationId();
    QString stationKeyLine();
    // Makes a new station key (for stations cloned from one disk image); the next check
    // reports under the new id. False when it could not be written.
    bool remakeStationKey();
    // A report was refused or failed, or the counts changed since the last one the server
    // accepted, or a day has passed since: the next check sends one.
    bool reportPending() const { return m_reportPending; }
    const BankSyncMemory &memory() const { return m_memory; }
    // The signed statement of the published version the bank holds, as the last check or
    // start-up found it in the bank; none when the bank is not such a version.
    const std::optional<BankStatement> &held() const { return m_held; }
    qint64 questionCount() const { return m_questionCount; }
    // What the last replacement skipped or noted, per reason ("内容为空（已跳过） 2 行"), and
    // how many rows in all.
    QStringList importNotes() const { return m_importNotes; }
    qint64 notedRows() const { return m_notedRows; }

    // The process's instance; nullptr before start-up made it (and in tests that do not).
    static BankSync *instance();

    bool active() const;
    QString source() const { return configuredSource(); }
    // The source as the settings hold it, whether or not a service runs.
    static QString configuredSource();
    bool checking() const { return m_checking; }
    qint64 lastCheckAt() const { return m_lastCheckAt; }
    QString lastResult() const { return m_lastResult; }
    bool lastCheckFailed() const { return m_lastCheckFailed; }

    // Starts the schedule; start-up calls it once the home screen's first frame is shown.
    void start();
    // The console saved the source, key, name, interval or report address: read them again
    // and plan the next check (a new source is checked at once). A source removed while a
    // check runs cancels it before it can replace the bank.
    void reloadSettings();
    // A check now, unless one is running.
    Q_INVOKABLE void checkNow();

signals:
    void stateChanged();
    // The bank was replaced by a new version with this many questions.
    void bankReplaced(qint64 questionCount);
    // A check ended, its report (if any) sent or failed.
    void checkFinished();

private:
    QCoro::Task<> runCheck();
    QCoro::Task<> readHeld();
    QCoro::Task<> sendReport(QString reportUrl, QString extraCa);
    void schedule();
    void loadState();
    void saveState();
    void noteResult(const BankSyncOutcome &outcome);
    std::optional<BankSignature::KeyPair> stationKey();
    qint64 nowMs() const; // the configured clock

    BankSyncConfig m_config;
    std::unique_ptr<BankSyncTimer> m_timer;
    std::function<double()> m_random;
    QString m_keyFolder;
    std::optional<BankSignature::KeyPair> m_stationKey;
    bool m_started = false;
    int m_failures = 0;
    qint64 m_plannedDelayMs = 0;
    bool m_reportPending = false;
    bool m_checkAgain = false;
    QString m_reported;       // SHA-256 of the last report the server accepted
    qint64 m_reportedAt = 0;  // ... and when (ms since the epoch)
    QString m_scheduledFor;   // the source, key and name the plan was made for
    BankSyncMemory m_memory;
    std::shared_ptr<CancelToken> m_cancel; // of the running check

    bool m_checking = false;
    std::optional<BankStatement> m_held;
    qint64 m_questionCount = 0;
    QStringList m_importNotes;
    qint64 m_notedRows = 0;
    qint64 m_lastCheckAt = 0;
    QString m_lastResult;
    bool m_lastCheckFailed = false;
};
