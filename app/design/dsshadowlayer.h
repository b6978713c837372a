#pragma once

#include "../core/appexport.h"

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// One soft shadow layer behind a rounded box of this item's size (DsElevation stacks
// them): the box's shape blurred by `blur`, in `color`, moved by (offsetX, offsetY). It
// is drawn as a nine-patch of a small image rendered once in C++ (DsShadowRenderer), so
// every scene graph backend, software included, draws it the same and an unmoving shadow
// costs nothing per frame. With `hollow` set (the box above it is opaque) the part the
// box hides is not drawn at all.
class APP_EXPORT DsShadowLayer : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(qreal offsetX READ offsetX WRITE setOffsetX NOTIFY changed)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY changed)
    Q_PROPERTY(bool hollow READ hollow WRITE setHollow NOTIFY changed)
public:
    explicit DsShadowLayer(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal blur() const { return m_blur; }
    void setBlur(qreal blur);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal offsetX() const { return m_offsetX; }
    void setOffsetX(qreal offset);
    qreal offsetY() const { return m_offsetY; }
    void setOffsetY(qreal offset);
    bool hollow() const { return m_hollow; }
    void setHollow(bool hollow);

    // How many pieces the last frame drew (tests).
    int pieceCount() const { return m_pieceCount; }

signals:
    void changed();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void set(qreal &field, qreal value);
    void refresh();

    QColor m_color = Qt::transparent;
    qreal m_blur = 0;
    qreal m_radius = 0;
    qreal m_offsetX = 0;
    qreal m_offsetY = 0;
    bool m_hollow = false;
    int m_pieceCount = 0;
    bool m_prefetchQueued = false;
};
