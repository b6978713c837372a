#pragma once

#include "../../core/appexport.h"

#include <QFuture>
#include <QString>
#include <QStringList>

// Copies of the pictures the administrator picks, kept in folders of the application
// under the documents folder ("backgrounds", "screensavers") so the home screen and the
// saver keep working when the originals move. A copy is named by a prefix, a time stamp
// in milliseconds since the epoch, an optional "_" + index, and the source's extension
// in its own case: bg_T.PNG, saver_T_0.jpg. A copy never overwrites a file.
namespace PictureCopies {

// The application folder `name` under the documents folder.
APP_EXPORT QString folder(const QString &name);

// The source's last extension with its dot, in its own case; empty when it has none
// ("photo.PNG" → ".PNG", "README" → "", ".hidden" → "").
APP_EXPORT QString extensionOf(const QString &source);

struct Result
{
    bool ok = false;
    QStringList copies; // absolute paths, in source order
    QString error;      // why it failed (for the log)
};

enum class Naming {
    single,  // prefix + T + extension
    indexed, // prefix + T + "_" + index + extension; the index counts the copies made
};

// Creates the folder if needed and copies each source that exists (a vanished one is
// skipped). Nothing is copied when any source is not a picture the program can show
// (its content is no known image format, or it is too large to decode). One time stamp
// T names the whole call: the first millisecond from nowMs on that names no file in the
// folder and that this process has not handed out before, so two calls in one
// millisecond never collide. Copies are writable by the user. On any failure the copies
// of this call are removed again and ok is false. Blocking.
APP_EXPORT Result copyInto(const QString &folder, const QString &prefix, Naming naming,
                           const QStringList &sources, qint64 nowMs);
// The same on a worker thread.
APP_EXPORT QFuture<Result> copyIntoLater(const QString &folder, const QString &prefix, Naming naming,
                                         const QStringList &sources, qint64 nowMs);

// Whether path names an entry directly inside folder (both made absolute and clean;
// letter case ignored on Windows).
APP_EXPORT bool isDirectlyInside(const QString &path, const QString &folder);

// Removes the file on a worker thread; true when it is gone afterwards.
APP_EXPORT QFuture<bool> removeLater(const QString &path);

} // namespace PictureCopies
