#pragma once

// The removable drives the station can read from: the mounted volumes whose mount point
// lies directly in one of the mount roots (/media/<user>/, /run/media/<user>/, /mnt/),
// each named by its label (or, without one, by its mount folder).

#include "appexport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct APP_EXPORT RemovableDrive
{
    QString name;
    QString path; // mount point

    bool operator==(const RemovableDrive &other) const { return name == other.name && path == other.path; }
};

struct APP_EXPORT MountedVolume
{
    QString rootPath;
    QString label;
};

class APP_EXPORT RemovableDrives
{
public:
    using Enumerate = std::function<QList<MountedVolume>()>;

    // The roots of this system for the current user.
    static QStringList defaultMountRoots();
    // The mounted volumes as QStorageInfo sees them (ready ones only).
    static QList<MountedVolume> mountedVolumes();

    // The volumes mounted directly in one of the roots, ordered by name then path.
    static QList<RemovableDrive> under(const QStringList &roots, const QList<MountedVolume> &volumes);
};
