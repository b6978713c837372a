#include "picturecopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace PictureCopies {

namespace {

QMutex stampMutex;
// Per folder and prefix, the last time stamp this process handed out.
QHash<QString, qint64> lastStamps;

bool nameUsesStamp(const QString &name, const QString &stem, Naming naming)
{
    if (naming == Naming::indexed)
        return name.startsWith(stem + QLatin1Char('_'));
    return name == stem || name.startsWith(stem + QLatin1Char('.'));
}

// The first stamp from nowMs on that no file in the folder uses and that was not handed
// out before. Holds the lock while it looks, so concurrent calls get different stamps.
qint64 claimStamp(const QString &folder, const QString &prefix, Naming naming, qint64 nowMs)
{
    QMutexLocker lock(&stampMutex);
    const QString key = folder + QLatin1Char('\n') + prefix;
    qint64 stamp = std::max(nowMs, lastStamps.value(key, nowMs - 1) + 1);
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                                                     QDir::NoDotAndDotDot);
    for (;;) {
        const QString stem = prefix + QString::number(stamp);
        const bool used = std::any_of(names.cbegin(), names.cend(),
                                      [&](const QString &name) { return nameUsesStamp(name, stem, naming); });
        if (!used)
            break;
        ++stamp;
    }
    lastStamps.insert(key, stamp);
    return stamp;
}

// Why the file cannot be shown as a picture, or empty when it can: its content must be a
// format the image reader knows (whatever its name says), with a size the reader will
// decode within its memory limit.
QString pictureProblem(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return QStringLiteral("%1 is not a picture (%2)").arg(path, reader.errorString());
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QStringLiteral("%1: the picture's size cannot be read").arg(path);
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (limitBytes > 0 && qint64(size.width()) * size.height() * 4 > limitBytes)
        return QStringLiteral("%1: %2 x %3 is too large to show").arg(path).arg(size.width()).arg(size.height());
    return QString();
}

void removeAll(const QStringList &paths)
{
    for (const QString &path : paths)
        QFile::remove(path);
}

} // namespace

QString folder(const QString &name)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
}

QString extensionOf(const QString &source)
{
    const QString name = QFileInfo(source).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) // none, or a dot file such as ".hidden"
        return QString();
    return name.mid(dot);
}

Result copyInto(const QString &folder, const QString &prefix, Naming naming, const QStringList &sources,
                qint64 nowMs)
{
    Result result;
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("cannot create the folder %1").arg(folder);
        return result;
    }
    // Every picked file is looked at before anything is copied: one that is no picture
    // refuses the whole pick.
    for (const QString &source : sources) {
        if (!QFileInfo::exists(source))
            continue;
        const QString problem = pictureProblem(source);
        if (!problem.isEmpty()) {
            result.error = problem;
            return result;
        }
    }
    const QString absoluteFolder = QDir(folder).absolutePath();
    const qint64 stamp = claimStamp(absoluteFolder, prefix, naming, nowMs);
    for (const QString &source : sources) {
        const QFileInfo info(source);
        if (!info.exists())
            continue; // vanished since it was picked
        QString name = prefix + QString::number(stamp);
        if (naming == Naming::indexed)
            name += QLatin1Char('_') + QString::number(result.copies.size());
        name += extensionOf(source);
        const QString target = QDir(absoluteFolder).filePath(name);
        QFile file(source);
        // QFile::copy refuses an existing target: nothing is ever overwritten.
        if (!info.isFile() || !file.copy(target)) {
            result.error = QStringLiteral("cannot copy %1 to %2: %3").arg(source, target, file.errorString());
            removeAll(result.copies);
            result.copies.clear();
            return result;
        }
        // A copy of a read-only original must stay deletable by the console.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        result.copies.append(target);
    }
    result.ok = true;
    return result;
}

QFuture<Result> copyIntoLater(const QString &folder, const QString &prefix, Naming naming,
                              const QStringList &sources, qint64 nowMs)
{
    return QtConcurrent::run([=] { return copyInto(folder, prefix, naming, sources, nowMs); });
}

bool isDirectlyInside(const QString &path, const QString &folder)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    const QString parent = QDir::cleanPath(QFileInfo(path).absolutePath());
    return QFileInfo(path).fileName().size() > 0
        && parent.compare(QDir::cleanPath(QDir(folder).absolutePath()), cs) == 0;
}

QFuture<bool> removeLater(const QString &path)
{
    return QtConcurrent::run([path] {
        QFile::remove(path);
        return !QFileInfo::exists(path);
    });
}

} // namespace PictureCopies
