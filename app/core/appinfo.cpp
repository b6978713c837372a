/*
 * Picks the version text from the argument, else the build's value, else leaves it as it was.
 */
#include "appinfo.h"

#include "buildconfig.h"

QString AppInfo::version = QStringLiteral("1.0.0");

void AppInfo::init(const QString &packageVersion)
{
    QString v = packageVersion.trimmed();
    if (v.isEmpty())
        v = QString::fromLatin1(buildconfig::version).trimmed();
    if (!v.isEmpty())
        version = v;
}
