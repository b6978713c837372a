# saver: the screen saver (picture rotation state, overlay, picture). May include core/
# and design/.
target_sources(app PRIVATE
  saver/saverstate.cpp saver/saverstate.h)
list(APPEND APP_QML_FILES
  saver/SaverPicture.qml
  saver/ScreenSaverOverlay.qml)
