#pragma once

#include "../../bank/usagehistory.h"
#include "../../core/appexport.h"
#include "../tabseams.h"
#include "statsperiod.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The statistics tab ("数据统计"): what visitors did in a period chosen from today back
// (今天 / 近 7 天 / 近 30 天 / 近 12 个月 / 全部) — five figures against the period before, the
// runs per hour, day or month, the score bands, the busy hours of the week — and the ten
// hardest questions of the bank. The run log is read once when the tab is shown; choosing a
// period only adds up what is held. Exports the period as a workbook with charts, and
// resets the run log after asking.
class APP_EXPORT StatsLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the console")
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY stateChanged)
    Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY periodChanged)
    Q_PROPERTY(QVariantList periods READ periods CONSTANT)
    Q_PROPERTY(QString periodText READ periodText NOTIFY viewChanged)
    Q_PROPERTY(QVariantList figures READ figures NOTIFY viewChanged)
    Q_PROPERTY(QVariantMap runChart READ runChart NOTIFY viewChanged)
    Q_PROPERTY(QVariantMap bandChart READ bandChart NOTIFY viewChanged)
    Q_PROPERTY(QVariantMap heatMap READ heatMap NOTIFY viewChanged)
    Q_PROPERTY(bool periodEmpty READ periodEmpty NOTIFY viewChanged)
    Q_PROPERTY(QString outsideNote READ outsideNote NOTIFY viewChanged)
    Q_PROPERTY(QVariantList hardest READ hardest NOTIFY hardestChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

public:
    // loading: the first read is running; ready: there are runs; noRuns: the log is
    // empty; failed: the log cannot be read (problem says why).
    enum State { Loading, Ready, NoRuns, Failed };
    Q_ENUM(State)

    using Clock = std::function<QDateTime()>;
    // `clock` gives the time the periods end at (the system's when none).
    explicit StatsLogic(TabSeams seams, QObject *parent = nullptr, Clock clock = {});

    State state() const { return m_state; }
    QString problem() const { return m_problem; }
    int period() const { return m_period; }
    // A StatsPeriod::Kind; anything else is ignored.
    void setPeriod(int period);
    static QVariantList periods();
    QString periodText() const { return m_periodText; }
    QVariantList figures() const { return m_figures; }
    QVariantMap runChart() const { return m_runChart; }
    QVariantMap bandChart() const { return m_bandChart; }
    QVariantMap heatMap() const { return m_heatMap; }
    bool periodEmpty() const { return m_periodEmpty; }
    QString outsideNote() const { return m_outsideNote; }
    // [{id, rank, content, rate, counts, tone}], hardest first.
    QVariantList hardest() const { return m_hardest; }
    bool exporting() const { return m_exporting; }
    const UsageHistory &history() const { return m_history; }
    StatsPeriod currentPeriod() const;

    // Reads the run log and the answer counts again. Completes later.
    Q_INVOKABLE void refresh();
    QCoro::Task<> refreshTask();
    // "导出统计": asks where, writes the shown period's workbook and says how it went.
    Q_INVOKABLE void exportStats();
    QCoro::Task<> exportStatsTask();
    // "清零使用记录": asks first; "确定" empties the run log, reloads and says so.
    Q_INVOKABLE void resetUsage();
    // A hardest question was tapped: the console opens it in the bank tab.
    Q_INVOKABLE void openQuestion(qint64 id);

    static constexpr int hardestCount = 10;

signals:
    void stateChanged();
    void periodChanged();
    void viewChanged();
    void hardestChanged();
    void exportingChanged();
    void questionRequested(qint64 id);

private:
    void setState(State state, const QString &problem = QString());
    void rebuild();
    QCoro::Task<> loadHardest();
    static QCoro::Task<> clearUsage(QPointer<StatsLogic> self, TabSeams seams);

    TabSeams m_seams;
    Clock m_clock;
    State m_state = Loading;
    QString m_problem;
    int m_period = StatsPeriod::week;
    UsageHistory m_history;
    QString m_periodText;
    QVariantList m_figures;
    QVariantMap m_runChart;
    QVariantMap m_bandChart;
    QVariantMap m_heatMap;
    bool m_periodEmpty = true;
    QString m_outsideNote;
    QVariantList m_hardest;
    bool m_exporting = false;
    int m_loadsStarted = 0;
};
