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
    bool newTexture = false;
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
        newTexture = true;
    }
    const QList<Piece> list = pieces(patch, width(), height(), m_offsetX, m_offsetY, m_hollow);
    // The pieces already in the tree are kept and given their new rectangles: the software
    // renderer places nodes added under a node it already shows by a stale transform, so
    // adding and removing pieces on every change would leave shadows drawn elsewhere.
    if (node->childCount() != list.size()) {
        auto *fresh = new ShadowNode;
        fresh->key = node->key;
        fresh->texture = std::move(node->texture);
        delete node;
        node = fresh;
        for (qsizetype i = 0; i < list.size(); ++i) {
            QSGImageNode *image = window()->createImageNode();
            image->setOwnsTexture(false);
            image->setFiltering(QSGTexture::Linear);
            node->appendChildNode(image);
        }
    }
    qsizetype i = 0;
    for (QSGNode *child = node->firstChild(); child; child = child->nextSibling(), ++i) {
        auto *image = static_cast<QSGImageNode *>(child);
        if (newTexture || image->texture() != node->texture.get())
            image->setTexture(node->texture.get());
        image->setSourceRect(list[i].source);
        image->setRect(list[i].target);
    }
    m_pieceCount = int(list.size());
    return node;
}
