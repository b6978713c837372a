#pragma once

// When the engine's view is embedded as a child of a host window (the Win32 host), the
// application's requests on its window — show, close, full screen, activate —
// are meant for the host's top-level window, not for the child. This filter sits on the
// view and hands those requests to the host; the child itself only ever fills the host's
// client area.

#include <QObject>
#include <QPointer>

class QWindow;

class TopLevelHost
{
public:
    virtual ~TopLevelHost() = default;
    virtual void showTopLevel() = 0;
    virtual void closeTopLevel() = 0;
    virtual void makeTopLevelFullScreen() = 0;
    virtual void activateTopLevel() = 0;
};

class TopLevelRequests : public QObject
{
public:
    // Does not own the host; the host must outlive this object or be detached first.
    TopLevelRequests(QWindow *view, TopLevelHost *host);
    ~TopLevelRequests() override;

    void detach();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onStateChanged();

    QPointer<QWindow> m_view;
    TopLevelHost *m_host;
    bool m_resetting = false;
};
