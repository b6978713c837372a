#pragma once

#include "../core/appexport.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A soft glow: a disc filling the item, a radial gradient from `color` at `strength`
// opacity in the centre to transparent at the rim. Painted once per size or colour
// change and then only moved, so drifting it costs a blit.
class APP_EXPORT GlowDisc : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal strength READ strength WRITE setStrength NOTIFY strengthChanged)
public:
    explicit GlowDisc(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal strength() const { return m_strength; }
    void setStrength(qreal strength);

    void paint(QPainter *painter) override;

signals:
    void colorChanged();
    void strengthChanged();

private:
    QColor m_color = Qt::white;
    qreal m_strength = 0.16;
};
