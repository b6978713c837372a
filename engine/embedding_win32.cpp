// Windows: the view is a child window inside the host's top-level window. The host makes
// the view's HWND a child of its window, sizes it to the client area and offers the
// engine every top-level message first; the application's requests on its window (show,
// full screen, activate, close) go to the host's window once the window-management
// plug-in is registered.

#include "embedding.h"
#include "toplevelrequests.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdio>

#include <windows.h>
#include <shellscalingapi.h>

Embedding::Embedding() = default;
Embedding::~Embedding() = default;

namespace {

class Win32TopLevel final : public TopLevelHost
{
public:
    explicit Win32TopLevel(HWND window)
        : m_window(window)
    {
    }

    void showTopLevel() override
    {
        if (!IsWindowVisible(m_window))
            ShowWindow(m_window, SW_SHOWNORMAL);
    }

    // The host's WM_CLOSE goes the usual way: DestroyWindow, the view controller is
    // released, the message loop ends with 0.
    void closeTopLevel() override { PostMessageW(m_window, WM_CLOSE, 0, 0); }

    // Hidden title bar and full screen: a popup covering the monitor the window is on.
    void makeTopLevelFullScreen() override
    {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (!GetMonitorInfoW(MonitorFromWindow(m_window, MONITOR_DEFAULTTONEAREST), &info))
            return;
        LONG_PTR style = GetWindowLongPtrW(m_window, GWL_STYLE);
        style &= ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW);
        style |= WS_POPUP;
        SetWindowLongPtrW(m_window, GWL_STYLE, style);
        const RECT &r = info.rcMonitor;
        SetWindowPos(m_window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    }

    void activateTopLevel() override
    {
        if (GetForegroundWindow() != m_window)
            SetForegroundWindow(m_window);
    }

private:
    HWND m_window;
};

HWND viewHandle(const Embedding &embedding)
{
    return embedding.view ? reinterpret_cast<HWND>(embedding.view->winId()) : nullptr;
}

} // namespace

namespace embedding {

void *nativeWindow(Embedding &embedding)
{
    if (!embedding.view)
        return nullptr;
    embedding.view->setFlags(Qt::Window | Qt::FramelessWindowHint);
    HWND child = viewHandle(embedding); // creates the native window
    // Windows asks for WS_CHILD (and no WS_POPUP) before SetParent moves a window under
    // another one.
    LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    style &= ~static_cast<LONG_PTR>(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    style |= WS_CHILD | WS_CLIPSIBLINGS;
    SetWindowLongPtrW(child, GWL_STYLE, style);
    return child;
}

void adoptHost(Embedding &embedding)
{
    if (embedding.hostWindow || !embedding.view)
        return;
    HWND child = viewHandle(embedding);
    HWND parent = GetAncestor(child, GA_PARENT);
    if (!parent || parent == GetDesktopWindow())
        return;
    // Tell Qt about the parent the host gave the view, so that it treats the view as a
    // child (client coordinates, no frame of its own) from now on, and make it visible
    // inside the still hidden host: the host shows its window after the first frame.
    embedding.hostWindow.reset(QWindow::fromWinId(reinterpret_cast<WId>(parent)));
    embedding.view->setParent(embedding.hostWindow.get());
    RECT client{};
    GetClientRect(parent, &client);
    embedding.view->setGeometry(0, 0, client.right - client.left, client.bottom - client.top);
    if (embedding.forwardRequests) {
        embedding.host = std::make_unique<Win32TopLevel>(parent);
        embedding.requests = std::make_unique<TopLevelRequests>(embedding.view, embedding.host.get());
    }
    embedding.view->setVisible(true);
}

bool handleTopLevelMessage(Embedding &embedding, void *window, unsigned message, std::uintptr_t wparam,
                           std::intptr_t lparam, std::intptr_t *result)
{
    Q_UNUSED(window);
    Q_UNUSED(wparam);
    Q_UNUSED(lparam);
    adoptHost(embedding);
    switch (message) {
    case WM_SETFOCUS:
        // Keyboard input belongs to the view.
        if (HWND child = viewHandle(embedding)) {
            SetFocus(child);
            *result = 0;
            return true;
        }
        return false;
    case WM_CLOSE:
        // The host's window is closing (the user, or the application through the host):
        // from here on the view's own close during destruction must not come back to it.
        if (embedding.requests)
            embedding.requests->detach();
        return false;
    default:
        return false;
    }
}

unsigned dpiForMonitor(void *monitor)
{
    UINT x = 96, y = 96;
    if (monitor && SUCCEEDED(GetDpiForMonitor(static_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &x, &y)))
        return x;
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<unsigned>(dpi) : 96;
}

void resyncOutputStreams()
{
    // Qt writes its messages through the C runtime's stderr, which the host has already
    // reopened on the new console; flushing drops what was buffered for the old handles.
    std::fflush(stdout);
    std::fflush(stderr);
}

} // namespace embedding
