import QtQuick.VirtualKeyboard

// Qt's own main layout, which Debian's package carries.
KeyboardLayoutLoader {
    source: "qrc:/qt-project.org/imports/QtQuick/VirtualKeyboard/Layouts/fallback/main.qml"
}
