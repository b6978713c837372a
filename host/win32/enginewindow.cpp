/*
 * Runs the engine inside a native window. Once create() reaches onCreate, the stored project
 * becomes the engine's C struct, a view controller is made from it, and the view is adopted as the
 * child window. From then on a message goes to the engine first and to the base class only if the
 * engine leaves it. Both onDestroy and the destructor end in releaseController, so the engine ends
 * once, whichever comes first.
 */
#include "enginewindow.h"

#include "plugins.h"

EngineProject EngineProject::forDataFolder(const std::string &dataFolder)
{
    // The arguments stay empty here; the caller fills them in before constructing EngineWindow,
    // which keeps its own copy.
    EngineProject project;
    project.assetsPath = dataFolder + "\\app_assets";
    project.icuDataPath = dataFolder + "\\icudtl.dat";
    project.appLibraryPath = dataFolder + "\\app.so";
    return project;
}

EngineWindow::EngineWindow(const EngineProject &project)
    : m_project(project)
{
}

EngineWindow::~EngineWindow()
{
    // A window destroyed from the base destructor no longer reaches onDestroy here.
    destroy();
    releaseController();
}

bool EngineWindow::onCreate()
{
    if (!Win32Window::onCreate())
        return false;

    // These pointers borrow from the strings in m_project, so that list must not change while they
    // are in use; the array itself lives until onCreate returns.
    std::vector<const char *> arguments;
    for (const std::string &argument : m_project.arguments)
        arguments.push_back(argument.c_str());
    QmEngineProject project{};
    project.assetsPath = m_project.assetsPath.c_str();
    project.icuDataPath = m_project.icuDataPath.c_str();
    project.appLibraryPath = m_project.appLibraryPath.c_str();
    project.argumentCount = static_cast<int>(arguments.size());
    project.arguments = arguments.data();

    const RECT frame = clientArea();
    m_controller = qm_view_controller_create(frame.right - frame.left, frame.bottom - frame.top, qm_engine_create(&project));
    QmEngine *engine = qm_view_controller_get_engine(m_controller);
    QmView *view = qm_view_controller_get_view(m_controller);
    if (!engine || !view)
        return false;

    qm_file_selector_plugin_register(qm_engine_get_plugin_registrar(engine, QM_PLUGIN_FILE_SELECTOR));
    qm_embedded_db_plugin_register(qm_engine_get_plugin_registrar(engine, QM_PLUGIN_EMBEDDED_DB));
    qm_screen_info_plugin_register(qm_engine_get_plugin_registrar(engine, QM_PLUGIN_SCREEN_INFO));
    qm_window_manager_plugin_register(qm_engine_get_plugin_registrar(engine, QM_PLUGIN_WINDOW_MANAGER));

    setChildContent(static_cast<HWND>(qm_view_get_native_window(view)));

    qm_engine_set_next_frame_callback(
        engine, [](void *self) { ShowWindow(static_cast<EngineWindow *>(self)->handle(), SW_SHOWNORMAL); }, this);
    // A frame is always pending, so the window is shown even when the first frame was
    // drawn before the callback was set.
    qm_view_controller_force_redraw(m_controller);
    return true;
}

void EngineWindow::releaseController()
{
    if (m_controller) {
        QmViewController *controller = m_controller;
        // Cleared before the destroy call, so a message arriving during the teardown skips the
        // engine in handleMessage and a nested call finds nothing to release.
        m_controller = nullptr;
        qm_view_controller_destroy(controller); // ends the engine
    }
}

void EngineWindow::onDestroy()
{
    releaseController();
    Win32Window::onDestroy();
}

LRESULT EngineWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Still null for the messages sent while CreateWindowW runs, because onCreate comes after it.
    if (m_controller) {
        intptr_t result = 0;
        if (qm_view_controller_handle_top_level_window_message(m_controller, window, message, wparam, lparam, &result))
            return result;
    }
    if (message == WM_FONTCHANGE)
        qm_engine_reload_system_fonts(qm_view_controller_get_engine(m_controller));
    return Win32Window::handleMessage(window, message, wparam, lparam);
}
