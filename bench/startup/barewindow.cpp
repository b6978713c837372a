// The reference for the start-up benchmark: a bare Qt Quick window with one Text,
// closed after its first frame like quizmoor with QUIZMOOR_EXIT_AFTER_FIRST_FRAME.

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    window.resize(1280, 720);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nText { text: \"Hello\"; font.pixelSize: 28 }", QUrl());
    auto *item = qobject_cast<QQuickItem *>(component.create());
    item->setParentItem(window.contentItem());
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        std::printf("first frame\n");
        std::fflush(stdout);
        window.close();
    }, Qt::SingleShotConnection);
    window.show();
    return QGuiApplication::exec();
}
