#ifndef QUIZMOOR_ENGINE_H
#define QUIZMOOR_ENGINE_H

/* The UI engine's embedding interface: a plain C one, so that a native host (the Win32
 * window of host/win32) and the portable host drive the engine through the same calls
 * without sharing any toolkit type: create the engine, create its view controller, embed
 * or show the view's native window, wait for the first frame, run the message loop,
 * destroy.
 *
 * Handles are opaque. Every text is UTF-8. Relative paths in a project are taken
 * relative to the folder of the running executable. Every call accepts a null handle
 * and then does nothing (or answers null / false / 0). All calls belong to the thread
 * that created the engine. */

#include <stdbool.h>
#include <stdint.h>

#if defined(_WIN32) && !defined(QUIZMOOR_ENGINE_STATIC)
#if defined(QUIZMOOR_ENGINE_BUILD)
#define QM_ENGINE_API __declspec(dllexport)
#else
#define QM_ENGINE_API __declspec(dllimport)
#endif
#else
#define QM_ENGINE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QmEngine QmEngine;
typedef struct QmViewController QmViewController;
typedef struct QmView QmView;
typedef struct QmPluginRegistrar QmPluginRegistrar;

/* What the engine runs: the packaged assets, the ICU data, the application library and
 * the arguments for the application's entry point. The engine copies all of it. */
typedef struct QmEngineProject {
    const char *assetsPath;
    const char *icuDataPath;
    const char *appLibraryPath;
    int argumentCount;
    const char *const *arguments;
} QmEngineProject;

typedef void (*QmNextFrameCallback)(void *userData);

/* Loads the application library. Returns null, with a reason on the standard error,
 * when it cannot be loaded or has no entry point. */
QM_ENGINE_API QmEngine *qm_engine_create(const QmEngineProject *project);

/* Creates the view, hidden, with a client area of width x height pixels, and runs the
 * application's entry point in it. Takes ownership of the engine, also on failure
 * (a null engine included). Returns null and writes "Failed to create view
 * controller." to the standard error when that fails. */
QM_ENGINE_API QmViewController *qm_view_controller_create(int width, int height, QmEngine *engine);

/* Destroys the view and ends the engine. */
QM_ENGINE_API void qm_view_controller_destroy(QmViewController *controller);

QM_ENGINE_API QmEngine *qm_view_controller_get_engine(QmViewController *controller);
QM_ENGINE_API QmView *qm_view_controller_get_view(QmViewController *controller);

/* The view's native window: an HWND on Windows, which the host makes a child of its
 * own window; the window system's id elsewhere. */
QM_ENGINE_API void *qm_view_get_native_window(QmView *view);

/* Offers the engine a message of the host's top-level window first. Returns true when
 * the engine handled it; *result then holds the window procedure's answer. */
QM_ENGINE_API bool qm_view_controller_handle_top_level_window_message(QmViewController *controller,
                                                                      void *window,
                                                                      unsigned message,
                                                                      uintptr_t wparam,
                                                                      intptr_t lparam,
                                                                      intptr_t *result);

/* Runs the callback once, after the next frame has been drawn, with userData. A newer
 * call replaces a callback that has not run yet; a null callback clears it. */
QM_ENGINE_API void qm_engine_set_next_frame_callback(QmEngine *engine, QmNextFrameCallback callback, void *userData);

/* Makes sure a frame is scheduled. */
QM_ENGINE_API void qm_view_controller_force_redraw(QmViewController *controller);

/* After the system's font set changed. */
QM_ENGINE_API void qm_engine_reload_system_fonts(QmEngine *engine);

/* The registrar under which the named plug-in registers itself (see plugins.h). The
 * engine owns it; it lives as long as the engine. */
QM_ENGINE_API QmPluginRegistrar *qm_engine_get_plugin_registrar(QmEngine *engine, const char *pluginName);

/* The DPI of a monitor (an HMONITOR on Windows; ignored elsewhere, where the primary
 * screen answers). 96 when unknown. */
QM_ENGINE_API unsigned qm_get_dpi_for_monitor(void *monitor);

/* After the host attached or created a console: the engine's own standard output and
 * error follow the process's new handles. */
QM_ENGINE_API void qm_resync_output_streams(void);

/* For a host without a window system of its own (the portable host), which shows the
 * view itself as its top-level window and runs the engine's event loop. */
QM_ENGINE_API void qm_view_set_title(QmView *view, const char *title);
/* Moves the view to (x, y) logical pixels while it is still hidden and in its normal
 * state; a view the application already restyled keeps its geometry. */
QM_ENGINE_API void qm_view_place(QmView *view, int x, int y);
/* Shows the view unless it is already visible. */
QM_ENGINE_API void qm_view_show(QmView *view);
/* Closes the view as the user would; closing it ends the event loop. */
QM_ENGINE_API void qm_view_close(QmView *view);
/* Runs the event loop until the view is closed; answers the exit code. */
QM_ENGINE_API int qm_engine_run_event_loop(QmEngine *engine);

#ifdef __cplusplus
}
#endif

#endif
