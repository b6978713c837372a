// The reference for the start-up benchmark: the floor of what the home screen's first
// frame must cost. A bare Qt Quick window, full screen, frameless and with a transparent
// background like quizmoor's,
// drawing what the home screen must draw anyway: the background picture read at the
// window's size, a white rounded card, and the home screen's texts in the same font.
// Written the ordinary way (one inline QML scene, the picture decoded before the first
// frame) and closed after its first frame, like quizmoor with
// QUIZMOOR_EXIT_AFTER_FIRST_FRAME.
//   barewindow PICTURE

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QUrl>
#include <cstdio>
#include <ctime>

namespace {

const char scene[] = R"(
import QtQuick
Item {
    id: root
    property url picture
    anchors.fill: parent
    Rectangle { anchors.fill: parent; color: "#0B0E13" }
    Image {
        anchors.fill: parent
        source: root.picture
        sourceSize.width: root.width
        sourceSize.height: root.height
        fillMode: Image.PreserveAspectCrop
    }
    Rectangle {
        id: card
        anchors.centerIn: parent
        width: 460
        height: column.height + 80
        radius: 24
        color: "white"
        Column {
            id: column
            y: 40
            x: 40
            width: card.width - 80
            spacing: 18
            Item { width: 1; height: 84 }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Corvane互动答题系统"
                font.family: "Noto Sans CJK SC"; font.pixelSize: 30; font.bold: true; font.letterSpacing: 1.6
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "请确认信息无误后开始答题"
                color: "#8A93A5"
                font.family: "Noto Sans CJK SC"; font.pixelSize: 13
            }
            Repeater {
                model: [["题库总量", "0 题"], ["每场题数", "10 题"], ["及格标准", "60%"]]
                Item {
                    required property var modelData
                    width: column.width
                    height: 50
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 46
                        text: parent.modelData[0]
                        font.family: "Noto Sans CJK SC"; font.pixelSize: 14
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        text: parent.modelData[1]
                        font.family: "Noto Sans CJK SC"; font.pixelSize: 15; font.weight: Font.DemiBold
                    }
                }
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "开始答题"
                font.family: "Noto Sans CJK SC"; font.pixelSize: 16; font.weight: Font.DemiBold
            }
        }
    }
    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        spacing: 4
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Version 1.0.0"
            color: Qt.rgba(1, 1, 1, 0.62)
            font.family: "Noto Sans CJK SC"; font.pixelSize: 12; font.letterSpacing: 1.6
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Corvane互动 · 智能答题系统"
            color: Qt.rgba(1, 1, 1, 0.42)
            font.family: "Noto Sans CJK SC"; font.pixelSize: 12; font.letterSpacing: 1.2
        }
    }
}
)";

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    // The window presentation quizmoor must have: frameless, full screen, and a
    // transparent window background.
    window.setFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setColor(Qt::transparent);
    window.setGeometry(window.screen()->geometry());
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(scene, QUrl());
    QObject *object = component.createWithInitialProperties(
        {{QStringLiteral("picture"), QUrl::fromLocalFile(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString())}});
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    item->setParentItem(window.contentItem());
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        std::printf("first frame (cpu %.1f ms)\n", 1000.0 * double(std::clock()) / CLOCKS_PER_SEC);
        std::fflush(stdout);
        window.close();
    }, Qt::SingleShotConnection);
    window.showFullScreen();
    return QGuiApplication::exec();
}
