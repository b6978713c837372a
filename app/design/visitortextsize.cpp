/*
 * Keeps the stored text level in one process-wide object shared by C++ and QML, and looks up its
 * scale factor in a table.
 */
#include "visitortextsize.h"

#include "../core/settingkeys.h"
#include "../core/settingsstore.h"
#include "../core/sputil.h"

#include <QQmlEngine>

static_assert(VisitorTextSize::factors.size() == Settings::textSizeLabels.size());
// Clamped levels are used as array indexes: three factors need a maximum of 2, or factorFor()
// could read past the end.
static_assert(Settings::textSize.max + 1 == qint64(VisitorTextSize::factors.size()));

VisitorTextSize::VisitorTextSize(QObject *parent)
    : QObject(parent)
{
    reload();
}

qreal VisitorTextSize::factorFor(qint64 level)
{
    return factors[std::size_t(Settings::textSize.clamp(level))];
}

VisitorTextSize *VisitorTextSize::instance()
{
    static auto *shared = new VisitorTextSize;
    return shared;
}

VisitorTextSize *VisitorTextSize::create(QQmlEngine *, QJSEngine *)
{
    VisitorTextSize *size = instance();
    // Otherwise the QML engine could take ownership and delete the object instance() still hands
    // out.
    QQmlEngine::setObjectOwnership(size, QQmlEngine::CppOwnership);
    return size;
}

void VisitorTextSize::reload()
{
    const int level = SettingsStore::shared() ? int(Settings::textSize.clamped(SpUtil::getTextSize()))
                                              : int(Settings::textSize.defaultValue);
    if (level == m_level)
        return;
    m_level = level;
    emit changed();
}
