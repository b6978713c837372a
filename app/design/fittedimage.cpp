/*
 * Setters and size changes compute the target rectangle in place() and request a frame;
 * updatePaintNode() then carries picture and rectangle into the scene graph. m_imageChanged links
 * the two, so a resize moves the rectangle without making a new texture.
 */
#include "fittedimage.h"

#include <QQuickWindow>
#include <algorithm>
#include <QSGImageNode>
#include <QSGTexture>

FittedImage::FittedImage(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void FittedImage::setImage(const QImage &image)
{
    // Compares the identity of the image data, not its pixels: an equal picture built separately
    // counts as new.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    m_imageChanged = true;
    place();
    emit imageChanged();
    update();
}

void FittedImage::setMaxScale(qreal scale)
{
    if (qFuzzyCompare(scale, m_maxScale))
        return;
    m_maxScale = scale;
    place();
    emit maxScaleChanged();
    update();
}

void FittedImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    place();
    update();
}

void FittedImage::place()
{
    QRectF painted;
    if (!m_image.isNull() && width() > 0 && height() > 0) {
        // The image's own size in logical pixels, as it was decoded for this screen.
        const qreal dpr = m_image.devicePixelRatio() > 0 ? m_image.devicePixelRatio() : 1;
        const QSizeF natural = QSizeF(m_image.size()) / dpr;
        // An 800x600 image at ratio 2 is 400x300 logically. In a 200x300 item with m_maxScale 1
        // the smallest factor is 0.5, giving 200x150 at (0, 75).
        const qreal scale = std::min({width() / natural.width(), height() / natural.height(), m_maxScale});
        const QSizeF size = natural * scale;
        painted = QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    }
    if (painted == m_painted)
        return;
    m_painted = painted;
    emit paintedSizeChanged();
}

QSGNode *FittedImage::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (m_image.isNull() || m_painted.isEmpty() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // The node then deletes the old texture when given a new one, and the last with itself.
        node->setOwnsTexture(true);
        // A new node has no texture, even if the image has not changed since the previous node was
        // deleted.
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_imageChanged = false;
    }
    node->setFiltering(QSGTexture::Linear);
    node->setRect(m_painted);
    return node;
}
