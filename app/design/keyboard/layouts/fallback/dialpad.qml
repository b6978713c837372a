import QtQuick.VirtualKeyboard

// Qt's own dialpad layout, which Debian's package carries.
KeyboardLayoutLoader {
    source: "qrc:/qt-project.org/imports/QtQuick/VirtualKeyboard/Layouts/fallback/dialpad.qml"
}
