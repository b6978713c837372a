import QtQuick.VirtualKeyboard

// Qt's own digits layout, which Debian's package carries.
KeyboardLayoutLoader {
    source: "qrc:/qt-project.org/imports/QtQuick/VirtualKeyboard/Layouts/fallback/digits.qml"
}
