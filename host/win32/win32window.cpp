/*
 * Ties a native window to a C++ object. create() passes the object through CreateWindowW,
 * windowProc stores it in the window's user data on WM_NCCREATE, and later messages are routed
 * from there to the virtual handleMessage until WM_DESTROY cuts the link. The child set by
 * setChildContent is resized with the client area and given the focus on activation. The window
 * class is shared by all objects and registered on first use.
 */
#include "win32window.h"

#include "engine.h"
#include "hostsupport.h"
#include "resource.h"

#include <dwmapi.h>

namespace {

constexpr const wchar_t windowClassName[] = L"KIOSK_HOST_WIN32_WINDOW";
// The desktop window manager's immersive dark-mode attribute.
constexpr DWORD immersiveDarkModeAttribute = 20;

// Live Win32Window objects: the window class goes when the last window is destroyed
// with no object left.
int liveWindowCount = 0;
bool classRegistered = false;

const wchar_t *windowClass()
{
    if (!classRegistered) {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = Win32Window::windowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = windowClassName;
        RegisterClassW(&windowClass); // a failure shows as a failed window creation
        classRegistered = true;
    }
    return windowClassName;
}

void unregisterWindowClass()
{
    UnregisterClassW(windowClassName, nullptr);
    classRegistered = false;
}

// Scales the non-client area with the DPI on systems that have the function (it is
// looked up at run time: older systems lack it).
void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScaling = BOOL(WINAPI *)(HWND);
    // The step through void * keeps compilers from warning about a cast between unrelated function
    // types.
    auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
        reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
    // Balances the LoadLibraryW above; the early return needs no release because nothing was
    // loaded.
    FreeLibrary(user32);
}

// The title bar follows the user's app theme; an unreadable value changes nothing.
void applyTheme(HWND window)
{
    const std::optional<bool> dark = hostsupport::appsUseDarkTheme();
    if (!dark)
        return;
    // The attribute is read as a 4-byte BOOL, so a C++ bool must not be passed in its place. The
    // result is ignored: where the attribute is not supported, the title bar keeps its look.
    const BOOL useDark = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window, immersiveDarkModeAttribute, &useDark, sizeof(useDark));
}

} // namespace

Win32Window::Win32Window()
{
    ++liveWindowCount;
}

Win32Window::~Win32Window()
{
    // Counted down before destroy(), so that a WM_DESTROY sent from here already sees the count
    // without this object.
    --liveWindowCount;
    destroy();
}

bool Win32Window::create(const wchar_t *title, Point origin, Size size)
{
    // Lets create() be called again: an object holds at most one window.
    destroy();
    const wchar_t *className = windowClass();

    const POINT target{origin.x, origin.y};
    const unsigned dpi = qm_get_dpi_for_monitor(MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST));
    // The last argument comes back as lpCreateParams in WM_NCCREATE. Leaving out WS_VISIBLE keeps
    // the window hidden. At 144 DPI, origin (10, 10) and size 1280 x 720 become (15, 15) and 1920
    // x 1080; that size includes the frame, so the client area is smaller.
    HWND window = CreateWindowW(className, title, WS_OVERLAPPEDWINDOW, hostsupport::scaled(origin.x, dpi),
                                hostsupport::scaled(origin.y, dpi), hostsupport::scaled(size.width, dpi),
                                hostsupport::scaled(size.height, dpi), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    applyTheme(window);
    // When onCreate answers false the window still exists; it goes with destroy() or the
    // destructor.
    return onCreate();
}

void Win32Window::destroy()
{
    // DestroyWindow sends WM_DESTROY before it returns, so a second call finds a null handle and
    // does nothing. Windows requires the call on the thread that created the window.
    if (m_window)
        DestroyWindow(m_window); // WM_DESTROY forgets the handle and runs onDestroy
}

RECT Win32Window::clientArea() const
{
    RECT frame{};
    GetClientRect(m_window, &frame);
    return frame;
}

void Win32Window::setChildContent(HWND content)
{
    m_child = content;
    SetParent(content, m_window);
    const RECT frame = clientArea();
    // Sized at once, without waiting for the next WM_SIZE to do it.
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    SetFocus(m_child);
}

bool Win32Window::onCreate()
{
    return true;
}

void Win32Window::onDestroy()
{
}

Win32Window *Win32Window::fromHandle(HWND window)
{
    // Null before WM_NCCREATE has stored the object and again after WM_DESTROY; windowProc then
    // falls back to the default handling.
    return reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK Win32Window::windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        // Stored while CreateWindowW is still running, so handlers called during creation can
        // already use the handle. WM_NCCREATE then goes on to DefWindowProcW, whose TRUE lets the
        // creation continue.
        self->m_window = window;
    } else if (Win32Window *self = fromHandle(window)) {
        return self->handleMessage(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // Forgotten before onDestroy runs, so a destroy() called from there does not destroy the
        // window twice.
        m_window = nullptr;
        // Later messages of the dying window (WM_NCDESTROY) no longer reach this object.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        onDestroy();
        if (liveWindowCount == 0)
            unregisterWindowClass();
        // PostQuitMessage makes GetMessageW return 0, which ends the message loop in wWinMain.
        if (m_quitOnClose)
            PostQuitMessage(0);
        return 0;

    case WM_DPICHANGED: {
        // Windows proposes a rectangle already fitted to the new DPI, so it is not scaled again.
        // The size change brings a WM_SIZE, which resizes the child.
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }

    case WM_SIZE: {
        if (m_child) {
            const RECT frame = clientArea();
            MoveWindow(m_child, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
        }
        return 0;
    }

    case WM_ACTIVATE:
        // The child takes the keyboard input; the default handling would give the focus to the
        // top-level window instead.
        if (m_child)
            SetFocus(m_child);
        return 0;

    case WM_DWMCOLORIZATIONCOLORCHANGED:
        // The message only serves as the cue; the theme itself is read again from the registry.
        applyTheme(window);
        return 0;

    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}
