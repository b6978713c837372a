#pragma once

#include "../core/appexport.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

// The plotted parts of the design system's charts (DsBarChart, DsHeatMap), each painted
// as one picture: a period change repaints them instead of making and binding an item per
// bar or cell. Axes, labels, taps and tips stay in the QML components.

// Bars with stacked series filling the item (the bottom edge is zero, the top edge `scaleTop`),
// and optionally a line on a 0..1 scale over them with a point per bar while there are at
// most 40. A selected bar stands out: the others are drawn faded.
class APP_EXPORT DsBarPlot : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(DsBarPlot)
    // [[value per bar], ...], stacked from the bottom.
    Q_PROPERTY(QVariantList series READ series WRITE setSeries NOTIFY seriesChanged)
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY colorsChanged)
    // One value 0..1 per bar, negative where there is none; empty for no line.
    Q_PROPERTY(QVariantList line READ line WRITE setLine NOTIFY lineChanged)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY lineColorChanged)
    Q_PROPERTY(QColor pointFill READ pointFill WRITE setPointFill NOTIFY pointFillChanged)
    Q_PROPERTY(qreal scaleTop READ scaleTop WRITE setScaleTop NOTIFY scaleTopChanged)
    Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(qreal maxBarWidth READ maxBarWidth WRITE setMaxBarWidth NOTIFY maxBarWidthChanged)
    Q_PROPERTY(int count READ count NOTIFY seriesChanged)
    // The largest stack.
    Q_PROPERTY(qreal maxTotal READ maxTotal NOTIFY seriesChanged)
public:
    explicit DsBarPlot(QQuickItem *parent = nullptr);

    QColor lineColor() const { return m_lineColor; }
    QColor pointFill() const { return m_pointFill; }
    qreal maxBarWidth() const { return m_maxBarWidth; }

    QVariantList series() const { return m_seriesList; }
    void setSeries(const QVariantList &series);
    QVariantList colors() const { return m_colorList; }
    void setColors(const QVariantList &colors);
    QVariantList line() const { return m_lineList; }
    void setLine(const QVariantList &line);
    void setLineColor(const QColor &color);
    void setPointFill(const QColor &color);
    qreal scaleTop() const { return m_top; }
    void setScaleTop(qreal top);
    int selected() const { return m_selected; }
    void setSelected(int selected);
    void setMaxBarWidth(qreal width);
    int count() const { return int(m_totals.size()); }
    qreal maxTotal() const { return m_maxTotal; }

    // The stack of a bar (0 outside).
    Q_INVOKABLE qreal totalAt(int bar) const;

    void paint(QPainter *painter) override;

signals:
    void seriesChanged();
    void colorsChanged();
    void lineChanged();
    void lineColorChanged();
    void pointFillChanged();
    void scaleTopChanged();
    void selectedChanged();
    void maxBarWidthChanged();

private:
    QVariantList m_seriesList;
    QVariantList m_colorList;
    QVariantList m_lineList;
    std::vector<std::vector<qreal>> m_series;
    std::vector<QColor> m_colors;
    std::vector<qreal> m_line;
    std::vector<qreal> m_totals;
    qreal m_maxTotal = 0;
    QColor m_lineColor = Qt::darkGreen;
    QColor m_pointFill = Qt::white;
    qreal m_top = 1;
    int m_selected = -1;
    qreal m_maxBarWidth = 44;
};

// A grid of `rows` × `columns` cells filling the item, each coloured by its value: from
// lowColor (the least above zero) to highColor (maxValue) on a square-root scale, so that
// quiet hours stay apart; emptyColor for zero. The selected cell gets a border.
class APP_EXPORT DsHeatGrid : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(DsHeatGrid)
    Q_PROPERTY(int rows READ rows WRITE setRows NOTIFY layoutChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY layoutChanged)
    // [row * columns + column]
    Q_PROPERTY(QVariantList values READ values WRITE setValues NOTIFY valuesChanged)
    Q_PROPERTY(qreal maxValue READ maxValue WRITE setMaxValue NOTIFY valuesChanged)
    Q_PROPERTY(QColor emptyColor READ emptyColor WRITE setEmptyColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor lowColor READ lowColor WRITE setLowColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor highColor READ highColor WRITE setHighColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor selectedColor READ selectedColor WRITE setSelectedColor NOTIFY coloursChanged)
    Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(qreal gap READ gap WRITE setGap NOTIFY layoutChanged)
public:
    explicit DsHeatGrid(QQuickItem *parent = nullptr);

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    qreal maxValue() const { return m_maxValue; }
    QColor emptyColor() const { return m_emptyColor; }
    QColor lowColor() const { return m_lowColor; }
    QColor highColor() const { return m_highColor; }
    QColor selectedColor() const { return m_selectedColor; }
    int selected() const { return m_selected; }
    qreal gap() const { return m_gap; }

    QVariantList values() const { return m_valueList; }
    void setValues(const QVariantList &values);
    void setRows(int rows);
    void setColumns(int columns);
    void setMaxValue(qreal value);
    void setEmptyColor(const QColor &color);
    void setLowColor(const QColor &color);
    void setHighColor(const QColor &color);
    void setSelectedColor(const QColor &color);
    void setSelected(int cell);
    void setGap(qreal gap);

    // The colour of a value on this grid's scale (the key under it uses it).
    Q_INVOKABLE QColor colorFor(qreal value) const;

    void paint(QPainter *painter) override;

signals:
    void layoutChanged();
    void valuesChanged();
    void coloursChanged();
    void selectedChanged();

private:
    QVariantList m_valueList;
    std::vector<qreal> m_values;
    int m_rows = 7;
    int m_columns = 24;
    qreal m_maxValue = 0;
    QColor m_emptyColor = QColor(0xF1F3F6);
    QColor m_lowColor = QColor(0xDCE6FD);
    QColor m_highColor = QColor(0x1F4FD1);
    QColor m_selectedColor = QColor(0x16191F);
    int m_selected = -1;
    qreal m_gap = 2;
};
