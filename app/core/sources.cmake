# core: what every subsystem may use (logger, settings store, SpUtil and the table of
# settings, router and controller registry, error hooks, launcher, notices, assets, app
# info, controller base). Includes nothing from another app/ folder.
target_sources(app PRIVATE
  core/appexport.h
  core/appinfo.cpp core/appinfo.h
  core/assets.cpp core/assets.h
  core/async.cpp core/async.h
  core/controller.h
  core/controllerregistry.cpp core/controllerregistry.h
  core/errorhooks.cpp core/errorhooks.h
  core/homesync.h
  core/logger.cpp core/logger.h
  core/filepicker.cpp core/filepicker.h
  core/firstframe.cpp core/firstframe.h
  core/visitortextsize.cpp core/visitortextsize.h
  core/notices.cpp core/notices.h
  core/removabledrives.cpp core/removabledrives.h
  core/router.cpp core/router.h
  core/settingkeys.h
  core/settingsstore.cpp core/settingsstore.h
  core/sputil.cpp core/sputil.h)
