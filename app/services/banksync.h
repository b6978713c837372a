#pragma once

#include "../core/appexport.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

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
    ~BankSync() override;

    // The process's instance; nullptr before start-up made it (and in tests that do not).
    static BankSync *instance();

    bool active() const;
    QString source() const;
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

private:
    bool m_checking = false;
    qint64 m_lastSuccessAt = 0;
    qint64 m_lastSuccessCount = 0;
    qint64 m_lastCheckAt = 0;
    QString m_lastResult;
    bool m_lastCheckFailed = false;
};
