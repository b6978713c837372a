// A stand-in for the UI engine: a plain child window that paints one colour and draws
// its frames on a timer (also while its host is hidden, like a real engine), reporting
// the first one through the next-frame callback. It writes what the host asked of it to
// a log, so tests can check the host from the outside. Driven by the environment:
//   QM_STANDIN_LOG=file    append one line per event (UTF-8)
//   QM_STANDIN_FAIL=1      the view controller cannot be created
//   QM_STANDIN_CLOSE=1     after the first frame: resize the host, announce a font change,
//                          then close the host's window as the application would

#include "engine.h"
#include "plugins.h"

#include <windows.h>
#include <shellscalingapi.h>

#include <cstdio>
#include <string>
#include <vector>

struct QmPluginRegistrar
{
    std::string name;
};

// Owns the registrars it hands out. They are held by pointer so that the addresses the host keeps
// stay valid while the vector grows, until the engine is deleted.
struct QmEngine
{
    std::vector<std::string> arguments;
    QmNextFrameCallback nextFrame = nullptr;
    void *nextFrameData = nullptr;
    std::vector<QmPluginRegistrar *> registrars;
    ~QmEngine()
    {
        for (QmPluginRegistrar *registrar : registrars)
            delete registrar;
    }
};

struct QmView
{
    HWND window = nullptr;
};

// Owns the engine and contains the view, so a QmView pointer is good only as long as its
// controller.
struct QmViewController
{
    QmEngine *engine = nullptr;
    QmView view;
    int frames = 0;
};

namespace {

constexpr UINT_PTR frameTimer = 1;
constexpr const wchar_t viewClass[] = L"QM_STANDIN_VIEW";

// Only the first character decides: "1" switches the flag on, while "0", "true", an empty value or
// an unset variable leave it off.
bool flag(const char *name)
{
    char value[8] = {};
    return GetEnvironmentVariableA(name, value, sizeof(value)) > 0 && value[0] == '1';
}

// The file is opened and closed again for each line, so what was logged survives an abrupt end of
// the process. Binary mode keeps the line end a bare \n.
void log(const std::string &line)
{
    wchar_t path[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"QM_STANDIN_LOG", path, MAX_PATH) == 0)
        return;
    FILE *file = _wfopen(path, L"ab");
    if (!file)
        return;
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
}

// Two digits per byte, so that an argument with spaces, line breaks or non-ASCII text stays one
// word in the log: "Az" becomes "417a", an empty text "-". The unsigned char matters: a negative
// value would index outside the table.
std::string hex(const std::string &text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out.empty() ? "-" : out;
}

// Position and size, not the four edges: left 10, top 20, right 110, bottom 70 gives
// "10,20,100,50".
std::string rectText(const RECT &r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right - r.left) + ","
           + std::to_string(r.bottom - r.top);
}

// Titles are cut at 255 UTF-16 units. Each takes at most 3 bytes in UTF-8, so 765 bytes and the
// terminator fit the 1024-byte buffer.
std::string windowText(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    char utf8[1024] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof(utf8), nullptr, nullptr);
    return utf8;
}

std::string classText(HWND window)
{
    char name[256] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

// The root is the host's top-level window once the view has been adopted. "window" is in screen
// coordinates; "client" and "view" start at 0,0, so comparing their sizes tells whether the view
// fills the host.
void reportHost(HWND child, const char *when)
{
    HWND root = GetAncestor(child, GA_ROOT);
    RECT outer{}, client{}, view{};
    GetWindowRect(root, &outer);
    GetClientRect(root, &client);
    GetClientRect(child, &view);
    log(std::string(when) + " visible=" + (IsWindowVisible(root) ? "1" : "0") + " window=" + rectText(outer)
        + " client=" + rectText(client) + " view=" + rectText(view));
}

void drawFrame(QmViewController *controller)
{
    HWND child = controller->view.window;
    ++controller->frames;
    InvalidateRect(child, nullptr, FALSE);
    // Later frames are only counted; the report, the callback and the closing sequence belong to
    // frame 1.
    if (controller->frames > 1)
        return;
    HWND root = GetAncestor(child, GA_ROOT);
    // The style test needs the whole WS_OVERLAPPEDWINDOW mask: a window lacking just its sizing
    // border already reports 0.
    log("first-frame host=" + classText(root) + " title=" + windowText(root)
        + " style-overlapped=" + ((GetWindowLongW(root, GWL_STYLE) & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW ? "1" : "0")
        + " focus-in-view=" + (GetFocus() == child ? "1" : "0"));
    reportHost(child, "before-callback");
    // What the host asked of Windows' power management before the loop (under Wine a zero
    // request reads the state back without changing a continuous one).
    char state[32];
    std::snprintf(state, sizeof(state), "execution-state 0x%08lx", static_cast<unsigned long>(SetThreadExecutionState(0)));
    log(state);
    QmEngine *engine = controller->engine;
    const QmNextFrameCallback callback = engine->nextFrame;
    void *data = engine->nextFrameData;
    // Cleared before the call, so the callback runs once and may itself set a new one without
    // losing it afterwards.
    engine->nextFrame = nullptr;
    engine->nextFrameData = nullptr;
    if (callback)
        callback(data);
    // Set against the "before-callback" line, this shows what the callback changed, such as a
    // hidden host becoming visible.
    reportHost(child, "after-callback");
    if (flag("QM_STANDIN_CLOSE")) {
        // Resizes the outer window to 800 x 600 without moving, restacking or activating it. The
        // size messages are delivered before SetWindowPos returns, so the "resized" line shows how
        // the host laid out the view.
        SetWindowPos(root, nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        reportHost(child, "resized");
        SendMessageW(root, WM_FONTCHANGE, 0, 0);
        // The font change is sent, so it has been handled before the close is queued. The close is
        // posted, so that this function is finished with the controller before the host acts on
        // it.
        PostMessageW(root, WM_CLOSE, 0, 0);
    }
}

LRESULT CALLBACK viewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Null for the messages that arrive during CreateWindowExW, because the pointer is stored only
    // after that call returns.
    auto *controller = reinterpret_cast<QmViewController *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_TIMER:
        if (wparam == frameTimer && controller) {
            // A Windows timer repeats until it is killed; stopping it here makes one redraw
            // request yield one frame.
            KillTimer(window, frameTimer);
            drawFrame(controller);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint also validates the update region; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(window, &paint);
        HBRUSH brush = CreateSolidBrush(RGB(0x1f, 0x4e, 0x8c));
        FillRect(dc, &paint.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

} // namespace

extern "C" {

// Loads nothing: the paths are only logged, and the arguments are copied, so the project need not
// outlive the call.
QmEngine *qm_engine_create(const QmEngineProject *project)
{
    if (!project)
        return nullptr;
    auto *engine = new QmEngine;
    log(std::string("project assets=") + project->assetsPath + " icu=" + project->icuDataPath + " library="
        + project->appLibraryPath + " count=" + std::to_string(project->argumentCount));
    for (int i = 0; i < project->argumentCount; ++i) {
        engine->arguments.emplace_back(project->arguments[i]);
        log("argument " + hex(project->arguments[i]));
    }
    return engine;
}

QmViewController *qm_view_controller_create(int width, int height, QmEngine *engine)
{
    if (!engine || flag("QM_STANDIN_FAIL")) {
        // The engine was handed over with the call, so the failure path frees it too; deleting a
        // null engine does nothing.
        delete engine;
        log("controller-failed");
        std::fprintf(stderr, "Failed to create view controller.\n");
        std::fflush(stderr);
        return nullptr;
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = viewProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = viewClass;
    // For a second controller in the process this call fails because the class exists; the result
    // is ignored and the first registration serves.
    RegisterClassW(&windowClass);

    auto *controller = new QmViewController;
    controller->engine = engine;
    // A visible child of a message-only parent until the host adopts it.
    controller->view.window = CreateWindowExW(0, viewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width,
                                              height, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(controller->view.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controller));
    log("controller " + std::to_string(width) + "x" + std::to_string(height));
    return controller;
}

void qm_view_controller_destroy(QmViewController *controller)
{
    if (!controller)
        return;
    log("controller-destroyed frames=" + std::to_string(controller->frames));
    // When the host's window has been destroyed, Windows has destroyed its child with it, and the
    // handle is no longer a window.
    if (IsWindow(controller->view.window))
        DestroyWindow(controller->view.window);
    delete controller->engine;
    delete controller;
}

QmEngine *qm_view_controller_get_engine(QmViewController *controller)
{
    return controller ? controller->engine : nullptr;
}

QmView *qm_view_controller_get_view(QmViewController *controller)
{
    return controller ? &controller->view : nullptr;
}

void *qm_view_get_native_window(QmView *view)
{
    return view ? view->window : nullptr;
}

// Declines every message, so the host's own handling of size, focus and close is what the tests
// see.
bool qm_view_controller_handle_top_level_window_message(QmViewController *, void *, unsigned, uintptr_t, intptr_t,
                                                        intptr_t *)
{
    return false;
}

// Only stores the pair. drawFrame takes it on frame 1, so the host must set it before that frame
// and ask for the frame with a redraw.
void qm_engine_set_next_frame_callback(QmEngine *engine, QmNextFrameCallback callback, void *userData)
{
    if (!engine)
        return;
    engine->nextFrame = callback;
    engine->nextFrameData = userData;
    log("next-frame-callback");
}

void qm_view_controller_force_redraw(QmViewController *controller)
{
    if (!controller)
        return;
    log("force-redraw");
    // The source of frames: none is drawn without this call. Setting the same timer id again
    // restarts the 30 ms wait, so requests in quick succession merge into one frame.
    SetTimer(controller->view.window, frameTimer, 30, nullptr);
}

void qm_engine_reload_system_fonts(QmEngine *engine)
{
    if (engine)
        log("reload-fonts");
}

// Makes a new registrar on each call, also for a name seen before; the engine frees them all.
QmPluginRegistrar *qm_engine_get_plugin_registrar(QmEngine *engine, const char *pluginName)
{
    if (!engine || !pluginName)
        return nullptr;
    auto *registrar = new QmPluginRegistrar{pluginName};
    engine->registrars.push_back(registrar);
    return registrar;
}

unsigned qm_get_dpi_for_monitor(void *monitor)
{
    UINT x = 96, y = 96;
    if (monitor && SUCCEEDED(GetDpiForMonitor(static_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &x, &y)))
        return x;
    return 96;
}

void qm_resync_output_streams(void)
{
    log("resync-output");
}

// The portable host's calls: not used by the Win32 host.
void qm_view_set_title(QmView *, const char *) {}
void qm_view_place(QmView *, int, int) {}
void qm_view_show(QmView *) {}
void qm_view_close(QmView *) {}
// Returns at once with a failure code, since the Win32 host pumps the messages itself.
int qm_engine_run_event_loop(QmEngine *)
{
    return 1;
}

// Shared by the four registrations, so the log keeps the order in which the host made them; a null
// registrar shows up as "-".
static void registerPlugin(QmPluginRegistrar *registrar)
{
    log("register " + (registrar ? registrar->name : std::string("-")));
}

void qm_file_selector_plugin_register(QmPluginRegistrar *registrar)
{
    registerPlugin(registrar);
}

void qm_embedded_db_plugin_register(QmPluginRegistrar *registrar)
{
    registerPlugin(registrar);
}

void qm_screen_info_plugin_register(QmPluginRegistrar *registrar)
{
    registerPlugin(registrar);
}

void qm_window_manager_plugin_register(QmPluginRegistrar *registrar)
{
    registerPlugin(registrar);
}

} // extern "C"
