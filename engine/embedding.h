#pragma once

// What the engine does differently per window system: handing out the view's native
// window for embedding, taking the host's top-level messages, monitor DPI and console
// streams. embedding_win32.cpp serves Windows, embedding_portable.cpp everything else.

#include <QPointer>
#include <QWindow>
#include <cstdint>
#include <memory>

class TopLevelHost;
class TopLevelRequests;

struct Embedding
{
    Embedding();
    ~Embedding();

    QPointer<QWindow> view;
    // Set once the view has been adopted by a host window (Windows).
    std::unique_ptr<QWindow> hostWindow;
    std::unique_ptr<TopLevelHost> host;
    std::unique_ptr<TopLevelRequests> requests;
    // The window-management plug-in is registered: the application's requests on its
    // window go to the host's top-level window.
    bool forwardRequests = false;
};

namespace embedding {

// The native window of the view, ready to be made a child of a host window.
void *nativeWindow(Embedding &embedding);
// Once the host has made the view a child of its window: let the view follow it.
void adoptHost(Embedding &embedding);
bool handleTopLevelMessage(Embedding &embedding, void *window, unsigned message, std::uintptr_t wparam,
                           std::intptr_t lparam, std::intptr_t *result);
unsigned dpiForMonitor(void *monitor);
void resyncOutputStreams();

} // namespace embedding
