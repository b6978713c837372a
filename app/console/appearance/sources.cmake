# console/appearance: the appearance tab — AppearanceLogic (background and title) and
# its QML. May include core/, console/pictures/ and the console's shared headers.
target_sources(app PRIVATE
  console/appearance/appearancelogic.cpp console/appearance/appearancelogic.h)
list(APPEND APP_QML_FILES
  console/appearance/AppearanceTab.qml
  console/appearance/BackgroundPreviewCard.qml
  console/appearance/BgCard.qml
  console/appearance/BgGrid.qml
  console/appearance/TextSizeCard.qml
  console/appearance/TitleCard.qml)
