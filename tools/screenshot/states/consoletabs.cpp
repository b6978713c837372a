// Console settings-tab states.
//   --state saver-pictures:N   N pictures in the saver list (copies in the private
//                              documents folder; the last one is not a picture)
//   --state uploaded-bg        the background is an uploaded copy

#include "../screenshotstate.h"

#include "core/sputil.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace {

// Paints a diagonal gradient with a translucent ring, so that pictures differ by colour alone, and
// returns the full path for the caller to store in the settings. The folder is created first
// because saving an image does not create missing folders. QImage::save takes the file format from
// the extension in the name.
QString writePicture(const QString &folder, const QString &name, const QColor &colour)
{
    QDir().mkpath(folder);
    QImage image(960, 540, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 960, 540);
    gradient.setColorAt(0, colour);
    gradient.setColorAt(1, colour.darker(220));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(QColor(255, 255, 255, 140), 18));
    painter.drawEllipse(QPointF(640, 220), 150, 150);
    // Painting has to be finished before the image is written out.
    painter.end();
    const QString path = QDir(folder).filePath(name);
    image.save(path);
    return path;
}

// N counts the broken file as well: saver-pictures:3 gives two PNGs, numbered 0 and 1, and a
// broken file numbered 2. Without an argument N is 5. Text that is not a number converts to 0 and
// is raised to 1, which leaves just the broken file.
void seedSaverPictures(ScreenshotContext &context)
{
    const int count = std::max(1, context.argument.isEmpty() ? 5 : context.argument.toInt());
    const QString folder = QDir(context.documents).filePath(QStringLiteral("screensavers"));
    QStringList paths;
    for (int i = 0; i + 1 < count; ++i) {
        // Steps of 67 degrees keep neighbouring hues apart, and the modulo keeps them in range:
        // picture 5 gets 335, picture 6 gets 402 - 360 = 42.
        paths << writePicture(folder, QStringLiteral("saver_1700000000000_%1.png").arg(i),
                              QColor::fromHsv((i * 67) % 360, 150, 210));
    }
    // The name ends in .jpg, so only the contents give the file away.
    const QString broken = QDir(folder).filePath(QStringLiteral("saver_1700000000000_%1.jpg").arg(count - 1));
    QFile file(broken);
    if (file.open(QIODevice::WriteOnly))
        file.write("not a picture");
    paths << broken;
    SpUtil::saveStringList(paths);
}

void seedUploadedBackground(ScreenshotContext &context)
{
    const QString folder = QDir(context.documents).filePath(QStringLiteral("backgrounds"));
    SpUtil::saveCurrentBG(writePicture(folder, QStringLiteral("bg_1700000000000.png"), QColor(0x2E64F0)));
}

} // namespace

static const ScreenshotState saverPictures(QStringLiteral("saver-pictures"),
                                           QStringLiteral("N saver pictures, the last not a picture (saver-pictures:N)"),
                                           seedSaverPictures, nullptr);
static const ScreenshotState uploadedBackground(QStringLiteral("uploaded-bg"),
                                                QStringLiteral("an uploaded background picture"),
                                                seedUploadedBackground, nullptr);
