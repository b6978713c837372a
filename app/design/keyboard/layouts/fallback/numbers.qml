import QtQuick.VirtualKeyboard

// Qt's own numbers layout, which Debian's package carries.
KeyboardLayoutLoader {
    source: "qrc:/qt-project.org/imports/QtQuick/VirtualKeyboard/Layouts/fallback/numbers.qml"
}
