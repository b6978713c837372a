target_sources(app PRIVATE
  core/appexport.h
  core/appinfo.cpp core/appinfo.h
  core/appui.cpp core/appui.h
  core/assets.cpp core/assets.h
  core/async.cpp core/async.h
  core/controller.h
  core/controllerregistry.cpp core/controllerregistry.h
  core/entry.cpp
  core/errorhooks.cpp core/errorhooks.h
  core/injection.cpp core/injection.h
  core/logger.cpp core/logger.h
  core/notices.cpp core/notices.h
  core/router.cpp core/router.h
  core/routes.cpp core/routes.h
  core/settingsstore.cpp core/settingsstore.h
  core/sputil.cpp core/sputil.h
  core/windowoptions.cpp core/windowoptions.h)
list(APPEND APP_QML_FILES core/Main.qml core/RouteStack.qml core/SnackHost.qml)
