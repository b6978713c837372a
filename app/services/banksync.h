#pragma once

#include "../core/appexport.h"
#include "banksynccheck.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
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

// Keeps the bank in step with a workbook its publisher signs and puts on a web server, for
// organisations that run many stations: checks the source on a schedule and replaces the
// whole bank with each new signed version; every failure keeps the bank as it was. The
// source and the publisher's key live in the settings (Settings::bankSync*). While a
// source is set the bank belongs to it: the console does not edit it.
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
    // The last check that replaced the bank or found it up to date: when (milliseconds
    // since the epoch, 0 for never) and how many questions the bank held then.
    Q_PROPERTY(qint64 lastSuccessAt READ lastSuccessAt NOTIFY stateChanged)
    Q_PROPERTY(qint64 lastSuccessCount READ lastSuccessCount NOTIFY stateChanged)
    // The last check, whatever its end (0 for never), and its result in words: "已是最新",
    // "已更新：共 N 道题", "签名无效，已保留当前题库", "无法连接服务器", ...
    Q_PROPERTY(qint64 lastCheckAt READ lastCheckAt NOTIFY stateChanged)
    Q_PROPERTY(QString lastResult READ lastResult NOTIFY stateChanged)
    Q_PROPERTY(bool lastCheckFailed READ lastCheckFailed NOTIFY stateChanged)

public:
    explicit BankSync(QObject *parent = nullptr);
    // With the check's limits and folder, a timer and a source of randomness (0 <= r < 1)
    // of the caller's choice.
    BankSync(BankSyncConfig config, std::unique_ptr<BankSyncTimer> timer, std::function<double()> random,
             QObject *parent = nullptr);
    ~BankSync() override;

    // The wait before the next check: the interval, ±10 % so that many stations do not
    // ask in the same second; after `failures` failed checks in a row the interval is
    // doubled for each failure after the first, up to 8 times, and never more than 24 h.
    static qint64 nextDelayMs(qint64 intervalMs, int failures, double random);
    // The wait the schedule chose last (0 when nothing is planned).
    qint64 plannedDelayMs() const { return m_plannedDelayMs; }
    int failuresInRow() const { return m_failures; }
    // The id this station's reports carry (made on first use).
    QString stationId();
    // A report was refused or failed, or the counts changed since the last one the server
    // accepted: the next check sends one.
    bool reportPending() const { return m_reportPending; }
    const BankSyncVersion &version() const { return m_version; }

    // The process's instance; nullptr before start-up made it (and in tests that do not).
    static BankSync *instance();

    bool active() const;
    QString source() const { return configuredSource(); }
    // The source as the settings hold it, whether or not a service runs.
    static QString configuredSource();
    bool checking() const { return m_checking; }
    qint64 lastSuccessAt() const { return m_lastSuccessAt; }
    qint64 lastSuccessCount() const { return m_lastSuccessCount; }
    qint64 lastCheckAt() const { return m_lastCheckAt; }
    QString lastResult() const { return m_lastResult; }
    bool lastCheckFailed() const { return m_lastCheckFailed; }

    // Starts the schedule; start-up calls it once the home screen's first frame is shown.
    void start();
    // The console saved the source, key, interval or report address: read them again and
    // plan the next check (a new source is checked at once).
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
    QCoro::Task<> sendReport(QString reportUrl, QString extraCa);
    void schedule();
    void loadState();
    void saveState();
    void noteResult(const BankSyncOutcome &outcome);

    BankSyncConfig m_config;
    std::unique_ptr<BankSyncTimer> m_timer;
    std::function<double()> m_random;
    bool m_started = false;
    int m_failures = 0;
    qint64 m_plannedDelayMs = 0;
    bool m_reportPending = false;
    bool m_checkAgain = false;
    QString m_reported;     // SHA-256 of the last accepted report
    QString m_scheduledFor; // the source and interval the plan was made for
    BankSyncVersion m_version;

    bool m_checking = false;
    qint64 m_lastSuccessAt = 0;
    qint64 m_lastSuccessCount = 0;
    qint64 m_lastCheckAt = 0;
    QString m_lastResult;
    bool m_lastCheckFailed = false;
};
