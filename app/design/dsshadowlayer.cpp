#include "dsshadowlayer.h"

#include "dsshadowrenderer.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <memory>

namespace {

// The pieces of one layer over the texture they share, which goes with the node (on the
// render thread).
class ShadowNode : public QSGNode
{
public:
    QString key;
    std::unique_ptr<QSGTexture> texture;
};

} // namespace

DsShadowLayer::DsShadowLayer(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void DsShadowLayer::set(qreal &field, qreal value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
    refresh();
}

void DsShadowLayer::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit changed();
    refresh();
}

void DsShadowLayer::setBlur(qreal blur)
{
    set(m_blur, blur);
}

void DsShadowLayer::setRadius(qreal radius)
{
    set(m_radius, radius);
}

void DsShadowLayer::setOffsetX(qreal offset)
{
    set(m_offsetX, offset);
}

void DsShadowLayer::setOffsetY(qreal offset)
{
    set(m_offsetY, offset);
}

void DsShadowLayer::setHollow(bool hollow)
{
    if (m_hollow == hollow)
        return;
    m_hollow = hollow;
    emit changed();
    update();
}

void DsShadowLayer::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        refresh();
}

void DsShadowLayer::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged && value.boolValue)
        update();
}

void DsShadowLayer::refresh()
{
    update();
    // Bindings settle within one turn of the event loop: start making the image for the
    // settled size once they have, on a worker thread.
    if (m_prefetchQueued)
        return;
    m_prefetchQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_prefetchQueued = false;
            if (width() > 0 && height() > 0 && m_color.alpha() > 0)
                DsShadowRenderer::prefetch(DsShadowRenderer::patchFor(m_color, m_blur, m_radius, width(), height()).key);
        },
        Qt::QueuedConnection);
}

QSGNode *DsShadowLayer::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<ShadowNode *>(old);
    if (width() <= 0 || height() <= 0 || m_color.alpha() == 0 || !window()) {
        delete node;
        m_pieceCount = 0;
        return nullptr;
    }
    using namespace DsShadowRenderer;
    const Patch patch = patchFor(m_color, m_blur, m_radius, width(), height());
    if (!node)
        node = new ShadowNode;
    const QString key = patch.key.id();
    if (!node->texture || node->key != key) {
        // Not seen yet (an entrance about to start, say): let a worker make the image and
        // draw it once the layer shows, instead of holding up this frame for it.
        if (!isVisible()) {
            prefetch(patch.key);
            delete node;
            m_pieceCount = 0;
            return nullptr;
        }
        node->texture.reset(window()->createTextureFromImage(image(patch.key)));
        node->key = key;
    }
    while (QSGNode *child = node->firstChild()) {
        node->removeChildNode(child);
        delete child;
    }
    const QList<Piece> list = pieces(patch, width(), height(), m_offsetX, m_offsetY, m_hollow);
    for (const Piece &piece : list) {
        QSGImageNode *image = window()->createImageNode();
        image->setTexture(node->texture.get());
        image->setOwnsTexture(false);
        image->setFiltering(QSGTexture::Linear);
        image->setSourceRect(piece.source);
        image->setRect(piece.target);
        node->appendChildNode(image);
    }
    m_pieceCount = int(list.size());
    return node;
}
