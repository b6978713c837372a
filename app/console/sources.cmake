# console: the administration console (SettingLogic, SettingPage, bank tab, editor,
# settings tabs). May include core/, bank/, design/, lock/ and services/.
target_sources(app PRIVATE
  console/settingbinding.cpp console/settingbinding.h
  console/settinglogic.h)
list(APPEND APP_QML_FILES console/SettingPage.qml)
