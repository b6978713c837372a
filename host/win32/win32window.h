#pragma once

// One native top-level window, with a child window (the engine's view) that fills its
// client area. Subclasses react to creation, messages and destruction.

#include <windows.h>

struct Point
{
    int x;
    int y;
};

struct Size
{
    int width;
    int height;
};

class Win32Window
{
public:
    Win32Window();
    virtual ~Win32Window();

    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the window hidden. Origin and size are logical: they are scaled by the DPI
    // of the monitor nearest to the origin. Answers whether onCreate let creation go on.
    bool create(const wchar_t *title, Point origin, Size size);
    void destroy();

    HWND handle() const { return m_window; }
    RECT clientArea() const;
    // The message loop ends when this window is destroyed.
    void setQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

protected:
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool onCreate();
    virtual void onDestroy();

    // Makes content a child of this window, filling its client area, with the focus.
    void setChildContent(HWND content);

private:
    static Win32Window *fromHandle(HWND window);

    bool m_quitOnClose = false;
    HWND m_window = nullptr;
    HWND m_child = nullptr;
};
