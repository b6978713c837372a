# console/shell: the console's frame — SettingLogic (the route's controller: the tab
# switch, notices, confirmations, leaving; it creates the tab objects), SettingPage,
# sidebar, drawer, top bar, clock, tab area, and the rows and cards the tabs share.
# May include core/, design/, services/, the console's shared headers and every tab.
target_sources(app PRIVATE
  console/shell/settingbinding.cpp console/shell/settingbinding.h
  console/shell/settinglogic.cpp console/shell/settinglogic.h)
list(APPEND APP_QML_SINGLETONS console/shell/ConsoleTabs.qml)
list(APPEND APP_QML_FILES
  console/shell/CenterColumn.qml
  console/shell/ConsoleSidebar.qml
  console/shell/ConsoleTabs.qml
  console/shell/ConsoleTextField.qml
  console/shell/ConsoleTopBar.qml
  console/shell/LiveClock.qml
  console/shell/PanelCard.qml
  console/shell/PanelHeader.qml
  console/shell/SettingPage.qml
  console/shell/SettingRow.qml
  console/shell/SidebarItem.qml
  console/shell/TabArea.qml)
