#pragma once

#include "../core/appexport.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

// Soft shadows as nine-patch images, rendered once in C++ and drawn by BorderImage, so
// every scene graph backend (software included) draws them the same and an unmoving
// shadow costs nothing per frame.
//
// A shadow of a rounded box is its shape blurred with a Gaussian. Along an axis where the
// box is long enough, the middle of the blurred shape is uniform, so the image holds a
// short box and is stretched there; along a short axis the image holds the box's exact
// length. Either way the drawn shadow equals the blurred box of the real size.
namespace DsShadowRenderer {

// Gaussian sigma for a blur radius (the same conversion as the tokens were designed with).
APP_EXPORT qreal sigmaForBlur(qreal blur);
// How far the blur reaches beyond the box, in whole pixels.
APP_EXPORT int extentForBlur(qreal blur);

struct Key
{
    QRgb color = 0;
    qreal blur = 0;
    qreal radius = 0;
    int boxWidth = 1; // the box inside the image, before the blur's margin
    int boxHeight = 1;

    QString id() const;
    static bool parse(const QString &id, Key *key);
};

// How to draw one shadow layer behind a box of a given size.
struct Patch
{
    Key key;
    int extent = 0;  // the image reaches this far beyond the box on every side
    int borderX = 0; // nine-patch borders (left = right, top = bottom)
    int borderY = 0;
};

APP_EXPORT Patch patchFor(const QColor &color, qreal blur, qreal radius, qreal width, qreal height);

// One piece of a nine-patch: a rectangle of the image and where it is drawn.
struct Piece
{
    QRect source;
    QRectF target;
};

// The pieces that draw a layer behind a box at (0, 0) of width x height, moved by
// (dx, dy): four corners as they are, four edges stretched along their length and the
// middle stretched both ways. With `hollow` (the box above is opaque) the middle piece
// is left out when the box's rounded shape covers all of it: it would never show, yet
// it would be blended on every repaint of that area.
APP_EXPORT QList<Piece> pieces(const Patch &patch, qreal width, qreal height, qreal dx, qreal dy, bool hollow);

// The image for a key: (boxWidth + 2 extent) by (boxHeight + 2 extent), premultiplied.
// Cached; thread-safe. An image under way from prefetch is waited for, not made again.
APP_EXPORT QImage image(const Key &key);

// Starts making the image for a key on a worker thread, unless it is cached or under way,
// so that a shadow built while the window is still coming up costs the UI thread nothing.
APP_EXPORT void prefetch(const Key &key);

} // namespace DsShadowRenderer
