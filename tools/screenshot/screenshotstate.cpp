/*
 * Keeps a map from name to state that each ScreenshotState joins as it is constructed, and answers
 * lookups from it. The map holds plain pointers and nothing removes them, so states must live as
 * long as the program.
 */
#include "screenshotstate.h"

#include <QMap>

namespace {
QMap<QString, const ScreenshotState *> &registry()
{
    // Created on first use, because states register from static objects in other files and the
    // order in which files initialise is not fixed.
    static QMap<QString, const ScreenshotState *> states;
    return states;
}
} // namespace

ScreenshotState::ScreenshotState(const QString &name, const QString &description, Step beforeUi, Step afterRoute,
                                 Step beforeGrab)
    : name(name)
    , description(description)
    , beforeUi(std::move(beforeUi))
    , afterRoute(std::move(afterRoute))
    , beforeGrab(std::move(beforeGrab))
{
    // A second state with the same name replaces the first in the map.
    registry().insert(name, this);
}

const ScreenshotState *ScreenshotState::find(const QString &name)
{
    return registry().value(name, nullptr);
}

QStringList ScreenshotState::names()
{
    return registry().keys();
}
