# shell: the composition root (entry point and start-up, UI start, route table,
# Injection, window options, the root QML with its page stack and overlay host). The
# only folder that may include every other app/ folder.
target_sources(app PRIVATE
  shell/appui.cpp shell/appui.h
  shell/entry.cpp
  shell/injection.cpp shell/injection.h
  shell/processlife.cpp shell/processlife.h
  shell/quickfilepicker.cpp shell/quickfilepicker.h
  shell/routes.cpp shell/routes.h
  shell/touchfilepicker.cpp shell/touchfilepicker.h
  shell/windowoptions.cpp shell/windowoptions.h)
list(APPEND APP_QML_FILES shell/ConfirmHost.qml shell/Main.qml shell/RouteStack.qml shell/SnackHost.qml)
