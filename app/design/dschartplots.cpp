/*
 * Paints the bar chart and the heat map from plain number vectors. The list setters convert their
 * variants once, so that paint does not have to, and the single-value setters go through assign,
 * which ignores a value that has not changed. For bars, setSeries also works out the totals, whose
 * number is the bar count that paint divides the width by and checks the line against. Positions
 * are worked out from the item's current size on each paint.
 */
#include "dschartplots.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

std::vector<qreal> numbers(const QVariantList &list)
{
    std::vector<qreal> out;
    out.reserve(size_t(list.size()));
    // An entry that is not a number becomes 0 and is not skipped, so later values keep their bar
    // or cell.
    for (const QVariant &v : list)
        out.push_back(v.toDouble());
    return out;
}

// Sets a member and repaints when it changed.
template<typename Item, typename T>
void assign(Item *item, T &member, const T &value, void (Item::*signal)())
{
    if (member == value)
        return;
    // The member is set before the signal goes out, so handlers that read the property back see
    // the new value.
    member = value;
    (item->*signal)();
    item->update();
}

} // namespace

DsBarPlot::DsBarPlot(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void DsBarPlot::setSeries(const QVariantList &series)
{
    m_seriesList = series;
    m_series.clear();
    size_t bars = 0;
    for (const QVariant &s : series) {
        m_series.push_back(numbers(s.toList()));
        // The longest series decides the number of bars; shorter ones simply add nothing to the
        // later bars.
        bars = std::max(bars, m_series.back().size());
    }
    m_totals.assign(bars, 0);
    for (const auto &s : m_series) {
        // Negative values count as 0, as they do in paint, so the totals match the drawn height.
        // Series {3, -1, 2} and {1, 4} give totals 4, 4, 2 and a largest stack of 4.
        for (size_t i = 0; i < s.size(); ++i)
            m_totals[i] += std::max<qreal>(0, s[i]);
    }
    m_maxTotal = m_totals.empty() ? 0 : *std::max_element(m_totals.cbegin(), m_totals.cend());
    emit seriesChanged();
    update();
}

void DsBarPlot::setColors(const QVariantList &colors)
{
    m_colorList = colors;
    m_colors.clear();
    for (const QVariant &c : colors)
        m_colors.push_back(c.value<QColor>());
    emit colorsChanged();
    update();
}

void DsBarPlot::setLine(const QVariantList &line)
{
    m_lineList = line;
    m_line = numbers(line);
    emit lineChanged();
    update();
}

void DsBarPlot::setLineColor(const QColor &color)
{
    assign(this, m_lineColor, color, &DsBarPlot::lineColorChanged);
}

void DsBarPlot::setPointFill(const QColor &color)
{
    assign(this, m_pointFill, color, &DsBarPlot::pointFillChanged);
}

void DsBarPlot::setScaleTop(qreal top)
{
    assign(this, m_top, top, &DsBarPlot::scaleTopChanged);
}

void DsBarPlot::setSelected(int selected)
{
    assign(this, m_selected, selected, &DsBarPlot::selectedChanged);
}

void DsBarPlot::setMaxBarWidth(qreal width)
{
    assign(this, m_maxBarWidth, width, &DsBarPlot::maxBarWidthChanged);
}

qreal DsBarPlot::totalAt(int bar) const
{
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    return bar >= 0 && size_t(bar) < m_totals.size() ? m_totals[size_t(bar)] : 0;
}

void DsBarPlot::paint(QPainter *painter)
{
    const int bars = count();
    // Both are divisors below: the bar count for the slot width, the scale top for the heights.
    if (bars == 0 || m_top <= 0)
        return;
    const qreal w = width(), h = height();
    const qreal slot = w / bars;
    // A bar takes 64 % of its slot within the limits. At 480 wide, 12 bars have slots of 40 and
    // are 25.6 wide; 5 bars would be 61.44 wide and are held to the default 44.
    const qreal barWidth = std::clamp(slot * 0.64, 2.0, m_maxBarWidth);
    const qreal radius = std::min<qreal>(2, barWidth / 4);
    const auto yOf = [&](qreal value) { return h - value / m_top * h; };
    painter->setPen(Qt::NoPen);
    for (int i = 0; i < bars; ++i) {
        // A negative selection means none, so no bar is faded.
        painter->setOpacity(m_selected < 0 || m_selected == i ? 1.0 : 0.45);
        const qreal x = (i + 0.5) * slot - barWidth / 2;
        qreal below = 0;
        for (size_t k = 0; k < m_series.size(); ++k) {
            const qreal value = size_t(i) < m_series[k].size() ? std::max<qreal>(0, m_series[k][size_t(i)]) : 0;
            if (value <= 0)
                continue;
            painter->setBrush(k < m_colors.size() ? m_colors[k] : QColor(0x2E64F0));
            // Each piece sits on the sum of those before it. With scale top 10 and height 200,
            // values 4 and 3 give a piece from y 120 to 200 and one from 60 to 120.
            painter->drawRoundedRect(QRectF(x, yOf(below + value), barWidth, value / m_top * h), radius, radius);
            below += value;
        }
    }
    // Without this the line would inherit the fading of the last bar.
    painter->setOpacity(1.0);
    // The line is drawn only with exactly one value per bar, which also makes the indexing below
    // valid; an empty list ends here.
    if (m_line.size() != size_t(bars))
        return;

    // The line, broken where a bar has no value.
    const auto pointAt = [&](int i) { return QPointF((i + 0.5) * slot, h - std::clamp<qreal>(m_line[size_t(i)], 0, 1) * h); };
    QPainterPath path;
    bool drawing = false;
    for (int i = 0; i < bars; ++i) {
        // A gap makes the next value start a new stretch: 0.2, -1, 0.5, 0.6 draws one segment,
        // from the third bar to the fourth. The lone first value shows only as a point.
        if (m_line[size_t(i)] < 0) {
            drawing = false;
            continue;
        }
        if (drawing)
            path.lineTo(pointAt(i));
        else
            path.moveTo(pointAt(i));
        drawing = true;
    }
    QPen pen(m_lineColor, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    // With a brush still set, drawPath would fill the area enclosed by the line.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(pen);
    painter->drawPath(path);
    if (bars > 40)
        return;
    // The line's pen stays set, so the points get an outline in its colour.
    painter->setBrush(m_pointFill);
    for (int i = 0; i < bars; ++i) {
        if (m_line[size_t(i)] >= 0)
            painter->drawEllipse(pointAt(i), 3.5, 3.5);
    }
}

DsHeatGrid::DsHeatGrid(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void DsHeatGrid::setValues(const QVariantList &values)
{
    m_valueList = values;
    m_values = numbers(values);
    emit valuesChanged();
    update();
}

void DsHeatGrid::setRows(int rows)
{
    assign(this, m_rows, rows, &DsHeatGrid::layoutChanged);
}

void DsHeatGrid::setColumns(int columns)
{
    assign(this, m_columns, columns, &DsHeatGrid::layoutChanged);
}

void DsHeatGrid::setMaxValue(qreal value)
{
    assign(this, m_maxValue, value, &DsHeatGrid::valuesChanged);
}

void DsHeatGrid::setEmptyColor(const QColor &color)
{
    assign(this, m_emptyColor, color, &DsHeatGrid::coloursChanged);
}

void DsHeatGrid::setLowColor(const QColor &color)
{
    assign(this, m_lowColor, color, &DsHeatGrid::coloursChanged);
}

void DsHeatGrid::setHighColor(const QColor &color)
{
    assign(this, m_highColor, color, &DsHeatGrid::coloursChanged);
}

void DsHeatGrid::setSelectedColor(const QColor &color)
{
    assign(this, m_selectedColor, color, &DsHeatGrid::coloursChanged);
}

void DsHeatGrid::setSelected(int cell)
{
    assign(this, m_selected, cell, &DsHeatGrid::selectedChanged);
}

void DsHeatGrid::setGap(qreal gap)
{
    assign(this, m_gap, gap, &DsHeatGrid::layoutChanged);
}

QColor DsHeatGrid::colorFor(qreal value) const
{
    // Written as a negation so that NaN, which fails every comparison, also gets the empty colour.
    if (!(value > 0) || m_maxValue <= 0)
        return m_emptyColor;
    // The square root spreads out low values: 25 of a maximum of 100 lands halfway between the two
    // colours, not a quarter of the way. Values above the maximum stay at the high colour.
    const qreal t = std::sqrt(std::min<qreal>(1, value / m_maxValue));
    const auto mix = [t](qreal a, qreal b) { return a + (b - a) * t; };
    return QColor::fromRgbF(float(mix(m_lowColor.redF(), m_highColor.redF())),
                            float(mix(m_lowColor.greenF(), m_highColor.greenF())),
                            float(mix(m_lowColor.blueF(), m_highColor.blueF())));
}

void DsHeatGrid::paint(QPainter *painter)
{
    if (m_rows <= 0 || m_columns <= 0)
        return;
    const qreal cellWidth = width() / m_columns, cellHeight = height() / m_rows;
    // The gap is taken from the right and bottom of each cell, and the minimum of 1 keeps cells
    // visible when the gap exceeds their size.
    const qreal w = std::max<qreal>(1, cellWidth - m_gap), h = std::max<qreal>(1, cellHeight - m_gap);
    const qreal radius = std::min<qreal>(3, w / 4);
    painter->setPen(Qt::NoPen);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            // Cells are numbered row by row: with 24 columns, row 2 and column 5 give 53. A cell
            // beyond the end of the list is drawn as zero.
            const size_t cell = size_t(r) * size_t(m_columns) + size_t(c);
            painter->setBrush(colorFor(cell < m_values.size() ? m_values[cell] : 0));
            painter->drawRoundedRect(QRectF(c * cellWidth, r * cellHeight, w, h), radius, radius);
        }
    }
    // Drawn after all the cells so that no neighbour covers the border.
    if (m_selected >= 0 && m_selected < m_rows * m_columns) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(m_selectedColor, 2));
        const int r = m_selected / m_columns, c = m_selected % m_columns;
        // Moving the outline in by 1 keeps the 2 wide pen within the cell's own edges.
        painter->drawRoundedRect(QRectF(c * cellWidth + 1, r * cellHeight + 1, w - 2, h - 2), radius, radius);
    }
}
