// Home screen states: the screen saver (with or without pictures) and the PIN dialog
// (empty, half full, wrong PIN).
//   --state saver            three packaged pictures copied as saver pictures
//   --state saver-empty      the clock-only saver
//   --state pin:empty|half|error
//   --state hover:X,Y        a mouse resting at X,Y (the hot corner's pill, a statistic row)

#include "../screenshotstate.h"

#include "core/assets.h"
#include "core/router.h"
#include "core/sputil.h"
#include "lock/pinentry.h"
#include "home/splashlogic.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QFile>
#include <QQuickItem>
#include <QTimer>

namespace {

// Gives null when the controller for "/" is absent or of another type, so callers have to test the
// result.
SplashLogic *homeLogic()
{
    return qobject_cast<SplashLogic *>(Router::instance()->controllerFor(QStringLiteral("/")));
}

// Looks the page up by its object name, which is the route itself, at any depth below the root
// item. Without a root the answer is null.
QObject *homePage(const ScreenshotContext &context)
{
    return context.root ? context.root->findChild<QObject *>(QStringLiteral("/")) : nullptr;
}

// The pictures are listed in the order 5, 2, 7, with names such as screensaver_5.jpg. QFile::copy
// does not overwrite, so a copy already in the folder is kept as it is.
void seedSaverPictures(ScreenshotContext &context)
{
    QDir(context.documents).mkpath(QStringLiteral("screensavers"));
    QStringList pictures;
    for (int i : {5, 2, 7}) {
        const QString to = QStringLiteral("%1/screensavers/screensaver_%2.jpg").arg(context.documents).arg(i);
        QFile::copy(Assets::filePath(QStringLiteral("assets/images/%1.jpg").arg(i)), to);
        pictures << to;
    }
    SpUtil::saveStringList(pictures);
}

// Turns the saver setting on before calling the idle handler directly, so there is no wait for the
// real timeout. Both saver states share this step and differ just in whether pictures were seeded.
void showSaver(ScreenshotContext &)
{
    SpUtil::saveIsScreenOpen(true);
    if (SplashLogic *logic = homeLogic())
        logic->onIdleTimeout();
}

void openPinDialog(ScreenshotContext &context)
{
    QObject *page = homePage(context);
    if (!page)
        return;
    // The page is known here only as a QObject, so its function is called by name.
    QMetaObject::invokeMethod(page, "showAdminLoginDialog");
    const QString how = context.argument;
    // The entry field is looked up after a delay, to give the dialog time to appear. With the page
    // as context object the timer does not fire once the page is gone, so the captured pointer
    // stays valid. The argument is captured as a copy because the lambda runs after this function
    // has returned.
    QTimer::singleShot(400, page, [page, how] {
        PinEntry *entry = page->findChild<PinEntry *>();
        if (!entry)
            return;
        // One hour, set before the digits go in so that it already applies when the last one
        // completes a wrong PIN.
        entry->setResetDelayMs(60 * 60 * 1000); // hold the error look for the picture
        // "half" types three digits and "error" six. Anything else, "empty" included, types
        // nothing and leaves the dialog as it opened.
        const QString digits = how == QLatin1String("half") ? QStringLiteral("582")
                               : how == QLatin1String("error") ? QStringLiteral("123456")
                                                               : QString();
        for (const QChar d : digits)
            entry->onDigit(QString(d));
    });
}

// Expects exactly two numbers: hover:1270,4 becomes the point (1270, 4) in window coordinates.
// With any other count of parts nothing is sent.
void hoverAt(ScreenshotContext &context)
{
    const QStringList xy = context.argument.split(QLatin1Char(','));
    if (xy.size() != 2 || !context.window)
        return;
    const QPointF at(xy[0].toDouble(), xy[1].toDouble());
    // The event goes straight to the window and the real cursor is not moved. No button is held,
    // so it counts as hovering, not dragging. sendEvent delivers before it returns, which is why
    // the event can live on the stack.
    QMouseEvent move(QEvent::MouseMove, at, at, context.window->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier, QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(context.window, &move);
}

} // namespace

static const ScreenshotState saver(QStringLiteral("saver"), QStringLiteral("home with the screen saver showing pictures"),
                                   seedSaverPictures, showSaver);
static const ScreenshotState saverEmpty(QStringLiteral("saver-empty"),
                                        QStringLiteral("home with the clock-only screen saver"), nullptr, showSaver);
static const ScreenshotState pin(QStringLiteral("pin"), QStringLiteral("home with the PIN dialog (empty|half|error)"),
                                 nullptr, openPinDialog);
static const ScreenshotState hover(QStringLiteral("hover"), QStringLiteral("a mouse resting at X,Y (hover:X,Y)"), nullptr,
                                   hoverAt);
