# console/appearance: the appearance tab — AppearanceLogic (background and title) and
# its QML. May include core/, console/pictures/ and the console's shared headers.
list(APPEND APP_QML_FILES
  console/appearance/AppearanceTab.qml
  console/appearance/BackgroundPreviewCard.qml
  console/appearance/BgCard.qml
  console/appearance/BgGrid.qml
  console/appearance/TitleCard.qml)
