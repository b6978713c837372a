#include "removabledrives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <pwd.h>
#include <unistd.h>

QStringList RemovableDrives::defaultMountRoots()
{
    // The account's name, not $USER: a station started by the system may have none set.
    QString user;
    if (const passwd *account = getpwuid(getuid()))
        user = QString::fromLocal8Bit(account->pw_name);
    if (user.isEmpty())
        user = qEnvironmentVariable("USER");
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
        // Mounted straight inside a root (/media/<user>/STICK, /mnt/usb), as desktops and
        // hand mounts place sticks; deeper mounts are some other program's business.
        const QString parent = QFileInfo(path).path();
        const bool below = std::any_of(roots.begin(), roots.end(), [&parent](const QString &root) {
            return QDir::cleanPath(root) == parent;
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
