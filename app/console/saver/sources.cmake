# console/saver: the screen saver tab — SaverLogic (switch, times, picture list) and its
# QML. May include core/, console/pictures/ and the console's shared headers.
target_sources(app PRIVATE
  console/saver/saverlogic.cpp console/saver/saverlogic.h)
list(APPEND APP_QML_FILES
  console/saver/SaverGrid.qml
  console/saver/SaverImageCard.qml
  console/saver/SaverImagesCard.qml
  console/saver/SaverTab.qml)
