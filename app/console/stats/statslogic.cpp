/*
 * Keeps one usage history read from the question database and derives from it the texts, figures
 * and charts of the chosen period. refresh() reads the history, rebuild() computes the view, and
 * the list of hardest questions is then filled by separate reads. Changing the period only
 * rebuilds. Tasks hold a guarded pointer to the tab because it may be deleted while they wait, and
 * those that must still report afterwards carry their own copy of the seams.
 */
#include "statslogic.h"

#include "../../bank/hardest.h"
#include "../../bank/questiondbservice.h"
#include "../../bank/usageexport.h"
#include "../../core/async.h"
#include "../../core/filepicker.h"
#include "../../core/logger.h"
#include "statsview.h"

#include <QFileInfo>
#include <QPointer>
#include <limits>

namespace {

// simplified() turns line breaks and runs of white space into single spaces, so a question fits on
// one row.
QString contentLine(const QString &content)
{
    return content.simplified();
}

// The tone of a correct rate, as the bank's cards colour it.
QString rateTone(const AnswerCounts &c)
{
    // The division rounds down: 2 correct of 3 shown gives 66, a warning, while 7 of 10 gives 70,
    // a success. A question never shown counts as 0.
    const qint64 percent = c.shown > 0 ? c.correct * 100 / c.shown : 0;
    return percent < 40 ? QStringLiteral("danger") : percent < 70 ? QStringLiteral("warning") : QStringLiteral("success");
}

} // namespace

// Runs after "确定" even when the console was left meanwhile; reloads the tab if it is still there.
QCoro::Task<> StatsLogic::clearUsage(QPointer<StatsLogic> self, TabSeams seams)
{
    try {
        auto clearing = QuestionDbService().resetUsage();
        co_await clearing;
    } catch (const std::exception &e) {
        // After a failure the tab is not reloaded and keeps the figures it shows.
        seams.notify(QStringLiteral("清零失败"), QString::fromUtf8(e.what()), NoticeTone::danger);
        co_return;
    }
    seams.notify(QStringLiteral("已清零"), QStringLiteral("使用记录已清空"), NoticeTone::success);
    if (self) {
        auto reloading = self->refreshTask();
        co_await reloading;
    }
}

StatsLogic::StatsLogic(TabSeams seams, QObject *parent, Clock clock)
    : QObject(parent)
    , m_seams(std::move(seams))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    // Fills the view from the still empty history, so the page has values before the first
    // refresh. It needs m_clock, which is set by now.
    rebuild();
}

QVariantList StatsLogic::periods()
{
    QVariantList list;
    // Relies on the kinds being consecutive numbers from today to all; each entry's value is what
    // setPeriod() takes.
    for (int kind = StatsPeriod::today; kind <= StatsPeriod::all; ++kind)
        list << QVariantMap{{QStringLiteral("label"), StatsPeriod::label(StatsPeriod::Kind(kind))},
                            {QStringLiteral("value"), kind}};
    return list;
}

void StatsLogic::setPeriod(int period)
{
    // The range is checked here because currentPeriod() and rebuild() cast m_period to a kind
    // unchecked.
    if (period < StatsPeriod::today || period > StatsPeriod::all || period == m_period)
        return;
    m_period = period;
    emit periodChanged();
    rebuild();
}

StatsPeriod StatsLogic::currentPeriod() const
{
    return StatsPeriod::of(StatsPeriod::Kind(m_period), m_clock().date(), m_history);
}

void StatsLogic::setState(State state, const QString &problem)
{
    // State and problem share one signal, so a second failure with a different text is still
    // announced.
    if (state == m_state && problem == m_problem)
        return;
    m_state = state;
    m_problem = problem;
    emit stateChanged();
}

void StatsLogic::rebuild()
{
    const QDate today = m_clock().date();
    const StatsPeriod p = StatsPeriod::of(StatsPeriod::Kind(m_period), today, m_history);
    m_periodText = p.first == p.last ? p.first.toString(QStringLiteral("yyyy-MM-dd"))
                                     : p.first.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 至 ") +
                                           p.last.toString(QStringLiteral("yyyy-MM-dd"));
    m_figures = StatsView::figures(m_history, p);
    m_runChart = StatsView::runChart(m_history, p);
    m_bandChart = StatsView::bandChart(m_history, p);
    m_heatMap = StatsView::heatMap(m_history, p);
    m_periodEmpty = m_history.totals(epochDay(p.first), epochDay(p.last)).runs() == 0;
    // The note covers the whole history and depends on today's date alone, so it stays the same
    // whichever period is chosen.
    const QDate floor = StatsPeriod::earliest(today);
    const qint64 outside = m_history.runsOutside(epochDay(floor), epochDay(today));
    m_outsideNote = outside == 0 ? QString()
                                 : QStringLiteral("另有 %1 次答题的日期早于 %2 年或晚于今天（设备时钟可能曾有误），未计入统计")
                                       .arg(outside)
                                       .arg(floor.year());
    emit viewChanged();
}

void StatsLogic::refresh()
{
    launchDetached(refreshTask());
}

QCoro::Task<> StatsLogic::refreshTask()
{
    QPointer<StatsLogic> self(this);
    // Numbers the reads so that only the latest one counts. If reads 4 and 5 overlap,
    // m_loadsStarted is 5 when read 4 returns, and its result is dropped whichever finishes first.
    const int load = ++m_loadsStarted;
    UsageHistory history;
    QString problem;
    try {
        // The widest possible range is asked for, so a change of period needs no new read and runs
        // with implausible dates can be counted for the note.
        auto reading = QuestionDbService().getUsageHistory(std::numeric_limits<qint64>::min(),
                                                           std::numeric_limits<qint64>::max());
        history = co_await reading;
    } catch (const std::exception &e) {
        problem = QString::fromUtf8(e.what());
    }
    if (!self || load != m_loadsStarted)
        co_return; // the console was left, or a later read supersedes this one
    // After a failed read the new history is empty, so the old figures are cleared. The view is
    // rebuilt before the state changes, so a page reacting to stateChanged finds matching data.
    m_history = std::move(history);
    rebuild();
    if (!problem.isEmpty())
        setState(Failed, problem);
    else
        setState(m_history.isEmpty() ? NoRuns : Ready);
    auto hardest = loadHardest();
    co_await hardest;
}

QCoro::Task<> StatsLogic::loadHardest()
{
    QPointer<StatsLogic> self(this);
    const QuestionDbService db;
    QHash<qint64, AnswerCounts> counts;
    QList<Question> questions;
    try {
        // The counts must come first, as they decide which questions are fetched. If either read
        // fails, the error is only logged and the list becomes empty; the tab's state is left as
        // it is.
        auto counting = db.getAnswerCounts();
        counts = co_await counting;
        auto reading = db.getQuestionsByIds(hardestQuestions(counts, hardestCount));
        questions = co_await reading;
    } catch (const std::exception &e) {
        Logger::error(QStringLiteral("无法读取作答统计: ") + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    QVariantList list;
    for (const Question &q : std::as_const(questions)) {
        const AnswerCounts c = counts.value(q.id);
        // The rank is simply the place in the order the questions came back: with two rows already
        // listed, the next gets 3.
        list << QVariantMap{{QStringLiteral("id"), q.id},
                            {QStringLiteral("rank"), list.size() + 1},
                            {QStringLiteral("content"), contentLine(q.content)},
                            {QStringLiteral("rate"), StatsView::percentText(c.correct, c.shown)},
                            {QStringLiteral("counts"), QStringLiteral("答对 %1 / %2 次").arg(c.correct).arg(c.shown)},
                            {QStringLiteral("tone"), rateTone(c)}};
    }
    m_hardest = list;
    emit hardestChanged();
}

void StatsLogic::exportStats()
{
    if (m_exporting)
        return;
    launchDetached(exportStatsTask());
}

QCoro::Task<> StatsLogic::exportStatsTask()
{
    if (m_exporting)
        co_return;
    QPointer<StatsLogic> self(this);
    // Seams and period are fixed before the file dialog opens, so the suggested file name and the
    // exported range agree even if the period is changed meanwhile.
    const TabSeams seams = m_seams;
    const StatsPeriod p = currentPeriod();
    // Set before the first wait, so a second call while the file dialog is open returns early.
    m_exporting = true;
    emit exportingChanged();
    const auto finish = [self] {
        if (self) {
            self->m_exporting = false;
            emit self->exportingChanged();
        }
    };
    QString path;
    if (std::shared_ptr<FilePicker> picker = seams.filePicker ? seams.filePicker() : nullptr) {
        auto picking = picker->pick({QStringLiteral("导出统计"), {QStringLiteral("Excel 工作簿 (*.xlsx)")}, false,
                                     QString(), true, UsageExport::fileName(p.first, p.last)});
        const QStringList paths = co_await picking;
        path = paths.value(0);
    }
    // Empty both when there is no picker and when the dialog was cancelled, as value(0) of an
    // empty list is an empty string.
    if (path.isEmpty()) {
        finish();
        co_return;
    }
    // The comparison ignores case: "a.XLSX" is kept, while "a.v2" becomes "a.v2.xlsx".
    if (QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".xlsx");
    auto writing = UsageExport::exportRange(path, p.first, p.last);
    const UsageExport::Outcome outcome = co_await writing;
    finish();
    if (!outcome.written) {
        Logger::error(QStringLiteral("导出统计失败: ") + outcome.error);
        seams.notify(QStringLiteral("导出失败"), outcome.error, NoticeTone::danger);
        co_return;
    }
    // Sent through the copied seams, so the result is reported even if the tab has gone.
    seams.notify(QStringLiteral("导出成功"),
                 QStringLiteral("已导出 %1 次答题的统计到 %2").arg(outcome.runs).arg(QFileInfo(path).fileName()),
                 NoticeTone::success);
}

void StatsLogic::resetUsage()
{
    QPointer<StatsLogic> self(this);
    // Nothing is cleared until the confirmation runs the callback, which holds no bare pointer to
    // this object.
    m_seams.confirm(QStringLiteral("清零使用记录？"),
                    QStringLiteral("本机的答题记录和统计图表将全部清除，题目和作答统计不受影响，此操作不可恢复"),
                    [self, seams = m_seams] { launchDetached(clearUsage(self, seams)); });
}

void StatsLogic::openQuestion(qint64 id)
{
    // Only passes the id on; SettingLogic answers by switching to the bank tab and opening the
    // question there.
    emit questionRequested(id);
}
