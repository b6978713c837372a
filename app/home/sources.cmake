target_sources(app PRIVATE
  home/splashbinding.cpp home/splashbinding.h
  home/splashlogic.h)
list(APPEND APP_QML_FILES home/SplashPage.qml)
