/*
 * Replaces the current theme object with a new one of the wanted kind and stores that kind.
 */
#include "themeservice.h"

#include "../core/settingkeys.h"
#include "../core/sputil.h"

ThemeService::ThemeService(QObject *parent)
    : QObject(parent)
    , m_theme(new NormalTheme(this))
{}

void ThemeService::onInit()
{
    switchTheme(Settings::techTheme.orDefault(SpUtil::getIstechTheme()));
}

void ThemeService::switchTheme(bool tech)
{
    AppTheme *old = m_theme;
    m_theme = tech ? static_cast<AppTheme *>(new TechTheme(this)) : new NormalTheme(this);
    // Emitted while the old theme still exists, so readers can move to the new one first.
    emit themeChanged();
    if (old)
        old->deleteLater();
    SpUtil::saveIstechTheme(tech);
}
