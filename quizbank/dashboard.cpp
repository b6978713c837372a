/*
 * Builds a page of HTML from a fleet view and writes it to disk. run() has FleetReports read the
 * workbook and keys, adds each opened report to a Fleet::View, calls finish() on it and only then
 * reads its results. page() puts the document together from top to bottom, leaving the chart, the
 * cards and the station rows to helpers that return finished HTML fragments. Because fragments are
 * inserted as they stand, text from stations or the workbook has to go through esc() before it
 * enters one. The page's moment and day come from the view, so its parts agree on what "today" is.
 */
#include "dashboard.h"

#include "console.h"

#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace Dashboard {

namespace {

// What run() returns. done has to stay 0, since run() compares the code from readInputs() with it
// and that function reports success as 0.
enum Exit { done = 0, failed = 1, noQuestions = 3, reportsLeftOut = 5 };

// Text for HTML: markup characters escaped, control characters dropped, so that nothing a
// station wrote can become markup or break the page.
QString esc(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        // With both kinds of quote escaped, the result also fits inside an attribute value.
        case u'\'':
            out += QLatin1String("&#39;");
            break;
        default:
            // Newlines and tabs are control characters too, so "a\nb" becomes "ab" with no space
            // between. The format category holds the direction overrides, which could reorder the
            // text around them. Halves of a surrogate pair belong to neither group and pass
            // through, so characters beyond 16 bits stay whole.
            if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
                break;
            out += c;
        }
    }
    return out;
}

QString number(qint64 value)
{
    // 12,345: grouped as the reader expects large counts.
    QString digits = QString::number(std::abs(value));
    // Working from the right keeps the positions still to come valid: "1234567" gets a comma at 4,
    // then at 1, giving "1,234,567". Stopping at 0 keeps "123" from becoming ",123".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return value < 0 ? u'-' + digits : digits;
}

// A negative rate stands for "no rate" and shows as a dash, while 0 is a real rate and shows as
// "0.0%". A rate of 0.4567 gives "45.7%".
QString percent(double rate)
{
    return rate < 0 ? QStringLiteral("—") : QString::number(rate * 100, 'f', 1) + u'%';
}

// The page is static, so "local" is the time zone of the machine that generates it, not the
// reader's.
QString localTime(const QDateTime &time)
{
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("—");
}

// "3 小时前" (or "5 分钟后" for a time ahead of now).
QString ago(const QDateTime &time, const QDateTime &now)
{
    if (!time.isValid())
        return QStringLiteral("—");
    // secsTo() is positive when the time lies before now; the sign is used only at the end, to
    // choose between "前" and "后".
    const qint64 secs = time.secsTo(now);
    const qint64 span = std::abs(secs);
    QString amount;
    if (span < 60)
        return QStringLiteral("刚刚");
    // The divisions round down: 3599 seconds are 59 minutes. Hours run up to 47, so 90000 seconds
    // read as 25 hours, and days start at 2.
    if (span < 3600)
        amount = QStringLiteral("%1 分钟").arg(span / 60);
    else if (span < 48 * 3600)
        amount = QStringLiteral("%1 小时").arg(span / 3600);
    else
        amount = QStringLiteral("%1 天").arg(span / 86400);
    return amount + (secs >= 0 ? QStringLiteral("前") : QStringLiteral("后"));
}

// Picks one of the stylesheet's f- classes. A flag not named here, including one added to the enum
// later, gets the warning colour.
QString flagClass(Fleet::Flag flag)
{
    switch (flag) {
    case Fleet::Flag::silent:
    case Fleet::Flag::failing:
        return QStringLiteral("f-danger");
    case Fleet::Flag::oldProgram:
        return QStringLiteral("f-muted");
    default:
        return QStringLiteral("f-warn");
    }
}

// The class names here are the ones the functions below write, so the two change together. The
// chart and its legend repeat the values of --brand and --brand-soft as literals. .scroll is set
// right-to-left so that it starts at its right end, and its children are set back to
// left-to-right. On narrow screens the table head is hidden and each cell shows its data-label
// instead.
const char *const kStyle = R"CSS(
:root{--ink:#1f2430;--muted:#6b7280;--line:#e6e8ee;--brand:#2f6bff;--brand-soft:#c9d8ff;--ok:#12a150;--warn:#b86e00;--danger:#d92d3f;--bg:#f4f6fa}
*{box-sizing:border-box}
body{margin:0;font-family:"Noto Sans CJK SC","Source Han Sans SC","Microsoft YaHei","PingFang SC",sans-serif;color:var(--ink);background:var(--bg);line-height:1.5;font-size:15px}
main{max-width:1680px;margin:0 auto;padding:24px}
header{display:flex;flex-wrap:wrap;justify-content:space-between;align-items:baseline;gap:4px 16px;margin-bottom:18px}
h1{font-size:26px;margin:0}
h2{font-size:17px;margin:0 0 12px}
.sub{color:var(--muted);font-size:14px}
.cards{display:grid;grid-template-columns:repeat(auto-fit,minmax(160px,1fr));gap:14px;margin-bottom:18px}
.card,section{background:#fff;border:1px solid var(--line);border-radius:14px}
.card{padding:14px 18px}
.card .label{color:var(--muted);font-size:13px}
.card .big{font-size:28px;font-weight:700;line-height:1.3}
.card .small{font-size:13px;color:var(--muted)}
.card.alert .big{color:var(--danger)}
section{padding:18px;margin-bottom:18px}
.scroll{overflow-x:auto;direction:rtl}
.scroll>*{direction:ltr}
svg.chart{display:block;width:100%;min-width:760px;max-width:1400px;height:auto;margin:0 auto}
svg.chart text{font-size:13px;fill:#6b7280}
.legend{display:flex;gap:16px;font-size:13px;color:var(--muted);margin-top:6px}
.legend i{display:inline-block;width:12px;height:12px;border-radius:3px;margin-right:6px;vertical-align:-1px}
table{width:100%;border-collapse:collapse;font-size:14px}
th,td{text-align:left;padding:8px 10px;border-bottom:1px solid var(--line);vertical-align:top}
th{color:var(--muted);font-weight:600;white-space:nowrap;font-size:13px}
td.num,th.num{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}
.id{display:block;color:var(--muted);font-size:12px;font-family:monospace}
.flag{display:inline-block;border-radius:6px;padding:0 7px;margin:0 4px 3px 0;font-size:12px;font-weight:600;white-space:nowrap}
.f-danger{background:#fdecee;color:var(--danger)}
.f-warn{background:#fff4e0;color:var(--warn)}
.f-muted{background:#eef0f4;color:var(--muted)}
.f-ok{background:#e6f6ec;color:var(--ok)}
.bad{color:var(--danger)}
.dim{color:var(--muted);font-size:13px}
.when{white-space:nowrap}
.content{max-width:60em}
ul.left{margin:0;padding-left:20px}
footer{color:var(--muted);font-size:13px;padding:4px 2px 24px}
@media (max-width:720px){
 main{padding:12px}
 h1{font-size:21px}
 table.stack thead{display:none}
 table.stack tr{display:block;border-bottom:1px solid var(--line);padding:8px 0}
 .card .big{font-size:24px}
 table.stack td{display:flex;justify-content:space-between;gap:12px;border:0;padding:3px 2px;text-align:right}
 table.stack td::before{content:attr(data-label);color:var(--muted);text-align:left;white-space:nowrap}
 table.stack td.name{display:block;text-align:left;font-weight:600}
 table.stack td.name::before{content:none}
}
@media print{
 body{background:#fff;font-size:11pt}
 main{max-width:none;padding:0}
 .card,section{border-color:#bbb;break-inside:avoid}
 section.list{break-inside:auto}
 tr{break-inside:avoid}
 table{font-size:8pt}
 th,td{padding:3px 4px}
 .rel{display:none}
 .card .big{font-size:18pt}
 svg.chart{min-width:0}
 @page{size:A4;margin:12mm}
}
)CSS";

// Runs per day as stacked bars (finished, not finished), with a scale and date labels.
QString dailyChart(const QList<Fleet::Day> &days)
{
    // Units of the viewBox, not pixels: the stylesheet stretches the drawing to the width
    // available. The left margin holds the scale's numbers and the bottom one the dates, which
    // leaves 260 - 10 - 28 = 222 for the bars.
    constexpr int width = 1000;
    constexpr int height = 260;
    constexpr int left = 52;
    constexpr int right = 8;
    constexpr int top = 10;
    constexpr int bottom = 28;
    qint64 most = 0;
    for (const Fleet::Day &day : days)
        most = std::max(most, day.runs);
    // A round top for the scale: 1, 2 or 5 times a power of ten.
    qint64 scale = 1;
    // For 130 runs the scale goes 1, 10, 100 and stops at 200; for 300 it stops at 500, and
    // exactly 1000 stays 1000. With no runs it stays 1, so y() never divides by zero.
    while (scale < most) {
        if (scale * 2 >= most) {
            scale *= 2;
            break;
        }
        if (scale * 5 >= most) {
            scale *= 5;
            break;
        }
        scale *= 10;
    }
    const double plotHeight = height - top - bottom;
    // The room for one day: 940 units over 35 days is about 26.9. The max() keeps an empty list
    // from dividing by zero.
    const double slot = double(width - left - right) / double(std::max<qsizetype>(1, days.size()));
    // SVG's y axis points down, so 0 lies at 232 and the top of the scale at 10.
    const auto y = [&](qint64 value) { return top + plotHeight - plotHeight * double(value) / double(scale); };
    QString svg = QStringLiteral("<svg class=\"chart\" viewBox=\"0 0 %1 %2\" role=\"img\" aria-label=\"近 %3 天每日答题人次\">")
                      .arg(width)
                      .arg(height)
                      .arg(days.size());
    for (int step = 0; step <= 4; ++step) {
        // Whole numbers only: a scale of 50 gives 0, 12, 25, 37 and 50. The line is placed by the
        // rounded value, so it stands where its label says.
        const qint64 value = scale * step / 4;
        const double at = y(value);
        svg += QStringLiteral("<line x1=\"%1\" x2=\"%2\" y1=\"%3\" y2=\"%3\" stroke=\"#e6e8ee\"/>")
                   .arg(left)
                   .arg(width - right)
                   .arg(at, 0, 'f', 1);
        // y is the text's baseline; 4 units lower centres the digits on the line.
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"end\">%3</text>")
                   .arg(left - 6)
                   .arg(at + 4, 0, 'f', 1)
                   .arg(number(value));
    }
    // The list runs from the oldest day to today. With 35 days the dates fall under bars 6, 13,
    // 20, 27 and 34.
    for (qsizetype i = 0; i < days.size(); ++i) {
        const Fleet::Day &day = days[i];
        // 15% of the slot stays free on either side of a bar that takes the other 70%.
        const double x = left + slot * double(i) + slot * 0.15;
        const double w = slot * 0.7;
        const QString tip = QStringLiteral("%1：%2 人次，完成 %3，通过 %4")
                                .arg(day.date.toString(QStringLiteral("MM-dd")), number(day.runs), number(day.finished),
                                     number(day.passed));
        // Browsers show the title as a tooltip for anything in its group, so both parts of the bar
        // share one.
        svg += QStringLiteral("<g><title>%1</title>").arg(tip);
        // The finished part stands on the baseline. With a scale of 200 and 60 finished it starts
        // at y 165.4 and is 66.6 high.
        if (day.finished > 0)
            svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"2\" fill=\"#2f6bff\"/>")
                       .arg(x, 0, 'f', 1)
                       .arg(y(day.finished), 0, 'f', 1)
                       .arg(w, 0, 'f', 1)
                       .arg(y(0) - y(day.finished), 0, 'f', 1);
        // The unfinished rest is stacked on top of the finished part: with 100 runs in the same
        // example it reaches from 121 down to 165.4.
        if (day.runs > day.finished)
            svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"2\" fill=\"#c9d8ff\"/>")
                       .arg(x, 0, 'f', 1)
                       .arg(y(day.runs), 0, 'f', 1)
                       .arg(w, 0, 'f', 1)
                       .arg(y(day.finished) - y(day.runs), 0, 'f', 1);
        svg += QStringLiteral("</g>");
        // A date under every seventh bar, counted back from today's.
        if ((days.size() - 1 - i) % 7 == 0)
            svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>")
                       .arg(x + w / 2, 0, 'f', 1)
                       .arg(height - 8)
                       .arg(day.date.toString(QStringLiteral("MM-dd")));
    }
    svg += QStringLiteral("</svg>");
    return svg;
}

// The label goes in unescaped, so pass fixed text only.
QString figureCard(const QString &label, const Fleet::Figures &figures)
{
    return QStringLiteral("<div class=\"card\"><div class=\"label\">%1 答题人次</div><div class=\"big\">%2</div>"
                          "<div class=\"small\">完成 %3 · 通过率 %4</div></div>")
        .arg(label, number(figures.runs), number(figures.finished), percent(figures.passRate()));
}

// One table row. Its cells must come in the order of the table head in page(). A station without
// health data still gets a full row, with dashes in the columns that depend on it.
QString stationRow(const Fleet::Station &station, const Fleet::View &view)
{
    // The content in one element: on a phone a cell is its label and its value side by side.
    const auto cell = [](const QString &label, const QString &content, const QString &cls = QString()) {
        // The content is HTML and goes in as it is, so the caller escapes it first. Passing all
        // values to a single arg() call replaces them in one pass, so a "%1" inside the content is
        // left alone.
        return QStringLiteral("<td data-label=\"%1\"%2><span>%3</span></td>")
            .arg(label, cls.isEmpty() ? QString() : QStringLiteral(" class=\"%1\"").arg(cls), content);
    };
    QString flags;
    for (const Fleet::Flag flag : station.flags)
        flags += QStringLiteral("<span class=\"flag %1\">%2</span>").arg(flagClass(flag), Fleet::flagWords(flag));
    if (flags.isEmpty())
        flags = QStringLiteral("<span class=\"flag f-ok\">正常</span>");

    const std::optional<StationHealth> &health = station.health;
    QString bank = QStringLiteral("—");
    QString check = QStringLiteral("—");
    QString program = QStringLiteral("—");
    if (health) {
        if (!health->bankName.isEmpty())
            bank = QStringLiteral("「%1」第 %2 版").arg(esc(health->bankName)).arg(health->bankSerial);
        else
            bank = QStringLiteral("未持有已发布的题库");
        // Either part is enough to show the check: words without a valid time are followed by a
        // dash.
        if (health->checkedAt.isValid() || !health->checkWords.isEmpty()) {
            check = QStringLiteral("<span%1>%2</span><span class=\"dim when\"> · %3</span>")
                        .arg(health->checkFailed ? QStringLiteral(" class=\"bad\"") : QString(), esc(health->checkWords),
                             localTime(health->checkedAt));
            // One failure is already visible from the red words; the count is added from the
            // second on.
            if (health->failuresInRow > 1)
                check += QStringLiteral("<span class=\"dim\">（连续失败 %1 次）</span>").arg(health->failuresInRow);
        }
        if (!health->program.isEmpty())
            program = esc(health->program);
    }
    // Taken from the view, not from the clock, so a run that crosses midnight still counts the
    // same day throughout.
    const QDate today = view.today();
    QString row = QStringLiteral("<tr>");
    row += cell(QStringLiteral("终端"),
                esc(station.title()) + QStringLiteral("<span class=\"id\">%1</span>").arg(esc(station.id)),
                QStringLiteral("name"));
    row += cell(QStringLiteral("状态"), flags);
    // Printed, only the time: "3 天前" says nothing on paper read a week later.
    QString seen = QStringLiteral("<span class=\"rel\">%1 · </span><span class=\"dim when\">%2</span>")
                       .arg(ago(station.seenAt, view.now()), localTime(station.seenAt));
    // The station's own time is shown only when its clock is flagged, next to the time it was
    // seen, so the reader can compare the two.
    if (health && station.flags.contains(Fleet::Flag::clock))
        seen += QStringLiteral("<span class=\"dim\">（终端时间 %1）</span>").arg(localTime(health->sentAt));
    row += cell(QStringLiteral("最近上报"), seen);
    row += cell(QStringLiteral("题库版本"), bank);
    row += cell(QStringLiteral("最近检查"), check);
    row += cell(QStringLiteral("程序版本"), program);
    row += cell(QStringLiteral("今日"), number(station.runsOn(today, today)), QStringLiteral("num"));
    // Both ends count, so seven days start six days back: on the 10th, from the 4th to the 10th.
    row += cell(QStringLiteral("近 7 天"), number(station.runsOn(today.addDays(-6), today)), QStringLiteral("num"));
    row += QStringLiteral("</tr>");
    return row;
}

} // namespace

// The sections are appended in reading order, and the UTF-8 returned at the end matches the
// charset declared in the head.
QByteArray page(const Fleet::View &view)
{
    const Fleet::Published &published = view.published();
    QString html;
    // A rough guess at the final length to avoid regrowing the string; a longer page still works.
    html.reserve(64 * 1024 + view.stations().size() * 900);
    // 'unsafe-inline' is needed for styles because the stylesheet is a <style> block and the
    // legend uses style attributes. A script, font or image added to the page would be blocked
    // until this policy allows it.
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                           // The page itself forbids scripts and loading anything: whatever a
                           // station wrote that slipped through could not run or call out.
                           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                           "style-src 'unsafe-inline'\">"
                           "<title>答题终端总览</title><style>");
    html += QString::fromUtf8(kStyle);
    html += QStringLiteral("</style></head><body><main>");

    // The name is empty when no statement beside the workbook could be read; the serial means
    // nothing then, so only the number of questions is shown.
    QString bankLine = published.bankName.isEmpty()
                           ? QStringLiteral("题库 %1 道题").arg(number(published.questions.size()))
                           : QStringLiteral("题库「%1」最新第 %2 版 · %3 道题")
                                 .arg(esc(published.bankName))
                                 .arg(published.newestSerial)
                                 .arg(number(published.questions.size()));
    // bankLine is already escaped; escaping it again would show the entities as text.
    html += QStringLiteral("<header><h1>答题终端总览</h1><div class=\"sub\">%1 · 生成于 %2</div></header>")
                .arg(bankLine, localTime(view.now()));

    const int attention = view.needingAttention();
    html += QStringLiteral("<div class=\"cards\">");
    html += figureCard(QStringLiteral("今天"), view.figures(1));
    html += figureCard(QStringLiteral("近 7 天"), view.figures(7));
    html += figureCard(QStringLiteral("近 30 天"), view.figures(30));
    html += QStringLiteral("<div class=\"card%1\"><div class=\"label\">需要关注的终端</div><div class=\"big\">%2</div>"
                           "<div class=\"small\">共 %3 台终端上报</div></div>")
                .arg(attention > 0 ? QStringLiteral(" alert") : QString())
                .arg(attention)
                .arg(view.stations().size());
    html += QStringLiteral("</div>");

    const QList<Fleet::Day> days = view.daily();
    // Scrolled from the right on a narrow screen: the latest days first in sight.
    html += QStringLiteral("<section><h2>近 %1 天每日答题人次</h2><div class=\"scroll\">").arg(days.size());
    html += dailyChart(days);
    // These colours must match the two bar fills in dailyChart().
    html += QStringLiteral("</div><div class=\"legend\"><span><i style=\"background:#2f6bff\"></i>完成</span>"
                           "<span><i style=\"background:#c9d8ff\"></i>未完成</span></div></section>");

    html += QStringLiteral("<section class=\"list\"><h2>终端（需要关注的在前）</h2>");
    if (view.stations().isEmpty()) {
        html += QStringLiteral("<p class=\"dim\">还没有终端上报。</p>");
    } else {
        html += QStringLiteral("<table class=\"stack\"><thead><tr><th>终端</th><th>状态</th><th>最近上报</th>"
                               "<th>题库版本</th><th>最近检查</th><th>程序版本</th><th class=\"num\">今日</th>"
                               "<th class=\"num\">近 7 天</th></tr></thead><tbody>");
        // The rows keep the view's order; nothing is sorted here, so the heading's promise of
        // attention first rests on the view.
        for (const Fleet::Station &station : view.stations())
            html += stationRow(station, view);
        html += QStringLiteral("</tbody></table>");
    }
    html += QStringLiteral("</section>");

    // 20 is the upper limit; the heading gives the number actually returned.
    const QList<Fleet::HardQuestion> hardest = view.hardest(20);
    html += QStringLiteral("<section class=\"list\"><h2>最难的 %1 道题（全部终端）</h2>").arg(hardest.size());
    if (hardest.isEmpty()) {
        html += QStringLiteral("<p class=\"dim\">还没有作答记录。</p>");
    } else {
        html += QStringLiteral("<table class=\"stack\"><thead><tr><th>序号</th><th>题目</th><th class=\"num\">展示次数</th>"
                               "<th class=\"num\">正确率</th><th class=\"num\">终端数</th></tr></thead><tbody>");
        for (const Fleet::HardQuestion &q : hardest) {
            QString content = q.question.content;
            // Cut before escaping, so that an entity such as "&amp;" is never split. 119
            // characters and the ellipsis make 120.
            if (content.size() > 120)
                content = content.left(119) + u'…';
            // The rate is divided as doubles: 3 correct out of 8 give 0.375 and show as "37.5%",
            // where whole numbers would give 0.
            html += QStringLiteral("<tr><td data-label=\"序号\"><span>%1</span></td><td data-label=\"题目\" "
                                   "class=\"name content\">%2<span class=\"dim\"> · %3</span></td><td data-label=\"展示次数\" "
                                   "class=\"num\"><span>%4</span></td><td data-label=\"正确率\" class=\"num\"><span>%5</span>"
                                   "</td><td data-label=\"终端数\" class=\"num\"><span>%6</span></td></tr>")
                        .arg(esc(q.question.seqNumber), esc(content), esc(q.question.type), number(q.shown),
                             percent(double(q.correct) / double(q.shown)), number(q.stations));
        }
        html += QStringLiteral("</tbody></table>");
    }
    html += QStringLiteral("</section>");

    // The section appears only when something was left out. Superseded reports are not listed on
    // the page; run() prints them.
    if (!view.leftOut().isEmpty()) {
        html += QStringLiteral("<section class=\"list\"><h2>未采用的上报（%1 份）</h2><ul class=\"left\">")
                    .arg(view.leftOut().size());
        // Only the file name is shown, which keeps the server's directories off the page. The
        // reason can quote a station's id, so it is escaped as well.
        for (const Fleet::LeftOut &left : view.leftOut())
            html += QStringLiteral("<li>%1：%2</li>")
                        .arg(esc(QFileInfo(left.file).fileName()), esc(left.why));
        html += QStringLiteral("</ul></section>");
    }
    html += QStringLiteral("<footer>由 quizbank dashboard 生成于 %1。超过一天加两个检查间隔（%2 分钟）未上报的终端标为"
                           "“长时间未上报”。</footer></main></body></html>\n")
                .arg(localTime(view.now()))
                .arg(view.intervalMinutes());
    return html.toUtf8();
}

int run(const QString &book, const QStringList &reports, const QString &out, const QString &keys,
        qint64 intervalMinutes)
{
    // Stays without a value when no key list is given, which tells open() not to authenticate.
    FleetReports::Enrolled enrolled;
    Fleet::Published published;
    // A failure's code, 1 or 3, is passed on as it is, and an existing page is left untouched.
    if (const int code = FleetReports::readInputs(book, reports, out, keys, &enrolled, &published); code != done)
        return code;
    // `published` is moved from here, so use view.published() afterwards. The time is taken once
    // and serves for the whole page.
    Fleet::View view(std::move(published), QDateTime::currentDateTimeUtc(), intervalMinutes);
    // The callback runs on this thread, one report at a time and in the order of `reports`, so
    // add() needs no lock even though the files are opened in parallel.
    FleetReports::openAll(reports, enrolled, [&view](FleetReports::Opened &&opened) { view.add(std::move(opened)); });
    view.finish();
    for (const Fleet::LeftOut &left : view.leftOut())
        printLine(stderr, QStringLiteral("跳过 ") + FleetReports::shown(left.file) + QStringLiteral("：") + left.why);
    // For these entries `why` holds the path of the newer report rather than a reason, hence
    // shown().
    for (const Fleet::LeftOut &older : view.superseded())
        printLine(stderr, QStringLiteral("略过 ") + FleetReports::shown(older.file) + QStringLiteral("：同一终端较新的统计是 ") +
                              FleetReports::shown(older.why));

    const QByteArray html = page(view);
    // The page appears whole or not at all: nginx never serves half of it.
    QSaveFile file(out);
    // A short write counts as a failure. commit() comes last and renames the temporary file; when
    // an earlier step fails it is never reached, and the previous page stays in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size() || !file.commit()) {
        printLine(stderr, QStringLiteral("无法写入: ") + FleetReports::shown(out));
        return failed;
    }
    printLine(stdout, QStringLiteral("已写入 %1：%2 台终端，%3 台需要关注")
                          .arg(FleetReports::shown(out))
                          .arg(view.stations().size())
                          .arg(view.needingAttention()));
    // Code 5 still means that a page was written. Superseded reports do not change the code.
    return view.leftOut().isEmpty() ? done : reportsLeftOut;
}

} // namespace Dashboard
