# console/about: the About tab — AboutLogic (the console's hold on the program's
# UpgradeFlow), the tab, the upgrade card and the upgrade dialog. The flow and the update
# service stay in services/. May include core/, services/ and the console's shared headers.
target_sources(app PRIVATE
  console/about/aboutlogic.cpp console/about/aboutlogic.h)
list(APPEND APP_QML_FILES
  console/about/AboutRow.qml
  console/about/AboutTab.qml
  console/about/UpgradeCard.qml
  console/about/UpgradeDialog.qml
  console/about/UpgradePanel.qml
  console/about/UpgradeProgress.qml)
