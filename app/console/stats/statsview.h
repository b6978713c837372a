#pragma once

#include "statsperiod.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

class UsageHistory;
struct UsageTotals;

// What the statistics tab shows of a period, built from the run log's days: plain lists
// and texts for the figure cards and the charts (the design system's chart components take
// plain values).
namespace StatsView {

// The five figures, each {label, value, icon, tone, highlight, change, trend, changeTone}:
// trend "up", "down", "flat" or "" (nothing to compare), changeTone a DsBadgeTone name.
QVariantList figures(const UsageHistory &history, const StatsPeriod &period);
// Runs per step, {labels, finished, unfinished, rates (0..1, or -1 where none finished),
// tips, title}.
QVariantMap runChart(const UsageHistory &history, const StatsPeriod &period);
// Finished runs per score band, {labels, values, tips}.
QVariantMap bandChart(const UsageHistory &history, const StatsPeriod &period);
// Runs per weekday and hour, {rows (weekday names), values ([weekday * 24 + hour]), max, tips}.
QVariantMap heatMap(const UsageHistory &history, const StatsPeriod &period);

// "72.5%", "100%"; "—" when there is nothing to divide by.
QString percentText(qint64 part, qint64 whole);
// "45 秒", "3 分 12 秒", "1 小时 5 分".
QString durationText(qint64 seconds);

} // namespace StatsView
