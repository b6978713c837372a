#pragma once

#include "../core/appexport.h"

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A picture handed over from C++ as an image (decoded ahead, off the UI thread), drawn
// whole inside the item: scaled down to fit with its aspect kept, never enlarged past
// `maxScale` times its size in logical pixels, centred. Setting a new image shows it in
// the next frame; nothing is read or decoded here. paintedWidth and paintedHeight tell
// where it is drawn.
class APP_EXPORT FittedImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(qreal maxScale READ maxScale WRITE setMaxScale NOTIFY maxScaleChanged)
    Q_PROPERTY(qreal paintedWidth READ paintedWidth NOTIFY paintedSizeChanged)
    Q_PROPERTY(qreal paintedHeight READ paintedHeight NOTIFY paintedSizeChanged)
public:
    explicit FittedImage(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    bool hasImage() const { return !m_image.isNull(); }
    qreal maxScale() const { return m_maxScale; }
    void setMaxScale(qreal scale);
    qreal paintedWidth() const { return m_painted.width(); }
    qreal paintedHeight() const { return m_painted.height(); }

signals:
    void imageChanged();
    void maxScaleChanged();
    void paintedSizeChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void place();

    QImage m_image;
    bool m_imageChanged = false;
    qreal m_maxScale = 1;
    QRectF m_painted;
};
