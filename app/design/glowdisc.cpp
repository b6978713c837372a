/*
 * Draws the glow as one gradient-filled ellipse, with setters that repaint only on a real change.
 */
#include "glowdisc.h"

#include <QPainter>
#include <QRadialGradient>

GlowDisc::GlowDisc(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void GlowDisc::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void GlowDisc::setStrength(qreal strength)
{
    if (qFuzzyCompare(m_strength, strength))
        return;
    m_strength = strength;
    emit strengthChanged();
    update();
}

void GlowDisc::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    QColor inner = m_color;
    inner.setAlphaF(float(m_strength));
    // Same colour at zero alpha, so the fade does not shift its hue.
    QColor outer = m_color;
    outer.setAlphaF(0);
    // Half the shorter side: a 200x100 item gets radius 50, and the ellipse beyond that stays
    // transparent.
    QRadialGradient gradient(box.center(), qMin(box.width(), box.height()) / 2);
    gradient.setColorAt(0, inner);
    gradient.setColorAt(1, outer);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawEllipse(box);
}
