#ifndef QUIZMOOR_ENGINE_PLUGINS_H
#define QUIZMOOR_ENGINE_PLUGINS_H

/* The native plug-ins the application needs. Each registers itself with the registrar
 * the engine hands out under the plug-in's name (qm_engine_get_plugin_registrar); hosts
 * register all four, in the order below, before embedding the view. With the Qt engine
 * their facilities are served in-process by Qt and the application, so the four live in
 * the engine library: registering one turns its facility on for that engine. */

#include "engine.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QM_PLUGIN_FILE_SELECTOR "FileSelectorPlugin"
#define QM_PLUGIN_EMBEDDED_DB "EmbeddedDbPlugin"
#define QM_PLUGIN_SCREEN_INFO "ScreenInfoPlugin"
#define QM_PLUGIN_WINDOW_MANAGER "WindowManagerPlugin"

/* Open-file dialogs (the spreadsheet import, the image pickers). */
QM_ENGINE_API void qm_file_selector_plugin_register(QmPluginRegistrar *registrar);
/* The embedded database's native library. */
QM_ENGINE_API void qm_embedded_db_plugin_register(QmPluginRegistrar *registrar);
/* Screen information. */
QM_ENGINE_API void qm_screen_info_plugin_register(QmPluginRegistrar *registrar);
/* Window management: the application's requests on its window (hidden title bar, full
 * screen, show, focus, close) act on the host's top-level window. */
QM_ENGINE_API void qm_window_manager_plugin_register(QmPluginRegistrar *registrar);

#ifdef __cplusplus
}
#endif

#endif
