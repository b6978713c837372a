import QtQuick

// A full-width line, 1 high, in light grey.
Rectangle {
    implicitHeight: 1
    height: 1
    color: "#EBEDF1"
}
