/*
 * Keeps the visitor text size in one object shared by C++ and QML, and signals only when a reload
 * finds a different level.
 */
#include "visitortextsize.h"

#include "settingkeys.h"
#include "settingsstore.h"
#include "sputil.h"

#include <QQmlEngine>

// Levels index the labels: 0 to 2 need exactly three, and changing one without the other stops the
// build.
static_assert(Settings::textSize.min == 0 && Settings::textSize.max + 1 == qint64(Settings::textSizeLabels.size()));

VisitorTextSize::VisitorTextSize(QObject *parent)
    : QObject(parent)
{
    reload();
}

VisitorTextSize *VisitorTextSize::instance()
{
    static auto *shared = new VisitorTextSize;
    return shared;
}

VisitorTextSize *VisitorTextSize::create(QQmlEngine *, QJSEngine *)
{
    VisitorTextSize *size = instance();
    // Otherwise the QML engine could delete the object that instance() still hands out.
    QQmlEngine::setObjectOwnership(size, QQmlEngine::CppOwnership);
    return size;
}

void VisitorTextSize::reload()
{
    // The getter asserts that a store is open, so that is checked first. A stored 7 becomes 2.
    const int level = SettingsStore::shared() ? int(Settings::textSize.clamped(SpUtil::getTextSize()))
                                              : int(Settings::textSize.defaultValue);
    if (level == m_level)
        return;
    m_level = level;
    emit changed();
}
