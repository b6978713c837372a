#include "removabledrives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

QStringList RemovableDrives::defaultMountRoots()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QFileInfo(QDir::homePath()).fileName();
    return {QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user, QStringLiteral("/mnt")};
}

QList<MountedVolume> RemovableDrives::mountedVolumes()
{
    QList<MountedVolume> volumes;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            volumes.append({volume.rootPath(), volume.name()});
    }
    return volumes;
}

QList<RemovableDrive> RemovableDrives::under(const QStringList &roots, const QList<MountedVolume> &volumes)
{
    QList<RemovableDrive> drives;
    for (const MountedVolume &volume : volumes) {
        const QString path = QDir::cleanPath(volume.rootPath);
        const bool below = std::any_of(roots.begin(), roots.end(), [&path](const QString &root) {
            const QString base = QDir::cleanPath(root);
            return !base.isEmpty() && path.startsWith(base + QLatin1Char('/')) && path.size() > base.size() + 1;
        });
        if (!below)
            continue;
        const QString label = volume.label.trimmed();
        drives.append({label.isEmpty() ? QFileInfo(path).fileName() : label, path});
    }
    std::sort(drives.begin(), drives.end(), [](const RemovableDrive &a, const RemovableDrive &b) {
        return a.name == b.name ? a.path < b.path : a.name < b.name;
    });
    drives.erase(std::unique(drives.begin(), drives.end()), drives.end());
    return drives;
}
