#include "notices.h"

#include <QQmlEngine>

QVariantMap Snack::toMap() const
{
    return {
        {QStringLiteral("title"), title},
        {QStringLiteral("message"), message},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("background"), background},
        {QStringLiteral("foreground"), foreground},
        {QStringLiteral("top"), top},
        {QStringLiteral("margin"), margin},
        {QStringLiteral("radius"), radius},
        {QStringLiteral("durationMs"), durationMs},
    };
}

Notices *Notices::instance()
{
    static Notices *notices = new Notices;
    return notices;
}

Notices *Notices::create(QQmlEngine *, QJSEngine *)
{
    Notices *n = instance();
    QQmlEngine::setObjectOwnership(n, QQmlEngine::CppOwnership);
    return n;
}

void Notices::show(const Snack &snack)
{
    emit instance()->snackRequested(snack.toMap());
}
