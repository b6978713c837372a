/*
 * Turns stored image paths into file paths and URLs, based on one root folder shared by the whole
 * process. setRoot should run before paths are resolved, since results already handed out do not
 * change.
 */
#include "assets.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <dlfcn.h>

namespace {

QString &rootFolder()
{
    // Worked out once, on first use: dladdr names the library that contains Assets::root, and its
    // folder becomes the default.
    static QString folder = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void *>(&Assets::root), &info) && info.dli_fname)
            return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
        return QString();
    }();
    return folder;
}

} // namespace

Assets *Assets::create(QQmlEngine *, QJSEngine *)
{
    // The QML engine takes ownership of the singleton.
    return new Assets;
}

QString Assets::root()
{
    return rootFolder();
}

void Assets::setRoot(const QString &folder)
{
    // An empty folder leaves the current root in place.
    if (!folder.isEmpty())
        rootFolder() = folder;
}

QString Assets::filePath(const QString &path)
{
    if (path.startsWith(QLatin1String("assets")))
        return QDir(root()).filePath(path);
    return path;
}

QUrl Assets::url(const QString &path)
{
    if (path.isEmpty())
        return QUrl();
    return QUrl::fromLocalFile(filePath(path));
}

bool Assets::exists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(filePath(path)).isFile();
}

QStringList Assets::builtInBackgrounds()
{
    QStringList list;
    for (int i = 1; i <= 8; ++i)
        list << QStringLiteral("assets/images/%1.jpg").arg(i);
    return list;
}
