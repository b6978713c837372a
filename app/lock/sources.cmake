# lock: the administrator lock (PIN record, PIN entry, long-press timer, hot corner, PIN
# dialog with its keypad and boxes). May include core/ and design/.
target_sources(app PRIVATE
  lock/longpresstimer.cpp lock/longpresstimer.h
  lock/pinattempts.cpp lock/pinattempts.h
  lock/pinentry.cpp lock/pinentry.h
  lock/pinrecord.cpp lock/pinrecord.h)
list(APPEND APP_QML_FILES
  lock/AdminHotCorner.qml
  lock/AdminLoginDialog.qml
  lock/KeypadKey.qml
  lock/PinBoxes.qml
  lock/PinKeypad.qml
  lock/PinLoginBody.qml)
