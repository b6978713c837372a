// The idle benchmark's reference: shows reference.qml full screen with the given picture.
//   idlereference PICTURE

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QUrl>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    // Initial properties take effect while the root object is being created, so they must be set
    // before setSource; with no argument the picture is an empty URL.
    view.setInitialProperties(
        {{QStringLiteral("picture"), QUrl::fromLocalFile(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString())}});
    view.setSource(QUrl(QStringLiteral("qrc:/idle/reference.qml")));
    // A qrc source loads synchronously, so any status but Ready here is final.
    if (view.status() != QQuickView::Ready)
        return 1;
    view.setFlags(Qt::Window | Qt::FramelessWindowHint);
    view.setGeometry(view.screen()->geometry());
    view.showFullScreen();
    return app.exec();
}
