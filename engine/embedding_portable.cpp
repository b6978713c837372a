// Window systems where the view is the program's top-level window: nothing is embedded
// and there are no host messages to take.

#include "embedding.h"
#include "toplevelrequests.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdio>

Embedding::Embedding() = default;
Embedding::~Embedding() = default;

namespace embedding {

void *nativeWindow(Embedding &embedding)
{
    if (!embedding.view)
        return nullptr;
    return reinterpret_cast<void *>(embedding.view->winId());
}

void adoptHost(Embedding &)
{
}

bool handleTopLevelMessage(Embedding &, void *, unsigned, std::uintptr_t, std::intptr_t, std::intptr_t *)
{
    return false;
}

unsigned dpiForMonitor(void *)
{
    const QScreen *screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return 96;
    return static_cast<unsigned>(std::lround(96.0 * screen->devicePixelRatio()));
}

void resyncOutputStreams()
{
    std::fflush(stdout);
    std::fflush(stderr);
}

} // namespace embedding
