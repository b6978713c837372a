target_sources(app PRIVATE
  console/settingbinding.cpp console/settingbinding.h
  console/settinglogic.h)
list(APPEND APP_QML_FILES console/SettingPage.qml)
