/*
 * Builds a temporary home directory, points the process environment at it and answers whether a
 * path lies inside it. The constructor has to run before anything reads those variables, above all
 * before the Qt application picks its platform plugin. It keeps the resolved root in one string
 * for the whole process, which the static queries read and the destructor clears, so only one
 * object should be alive at a time.
 */
#include "privatehome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace {
QString activeHome; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
}

PrivateHome::PrivateHome()
{
    if (!m_dir.isValid())
        qFatal("PrivateHome: cannot create a temporary home: %s", qPrintable(m_dir.errorString()));
    const QByteArray root = m_dir.path().toLocal8Bit();
    QDir dir(m_dir.path());
    for (const char *sub : {"Documents", ".config", ".local/share", ".local/state", ".cache", "runtime"})
        dir.mkpath(QString::fromLatin1(sub));
    // The XDG rules require the runtime folder to be accessible to its owner alone.
    QFile::setPermissions(m_dir.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/.local/share").constData(), 1);
    setenv("XDG_STATE_HOME", (root + "/.local/state").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/Documents").constData(), 1);
    // A platform chosen by the caller wins; offscreen is just the default.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The documents folder comes from user-dirs.dirs; keep the user's own out of the way.
    QFile dirs(m_dir.path() + QStringLiteral("/.config/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
    // Stored with links resolved because holds() compares it with resolved paths. If the temporary
    // folder is reached through a link, the plain path would not match.
    activeHome = QFileInfo(m_dir.path()).canonicalFilePath();
}

PrivateHome::~PrivateHome()
{
    activeHome.clear();
}

QString PrivateHome::documents() const
{
    return m_dir.path() + QStringLiteral("/Documents");
}

QString PrivateHome::logs() const
{
    return m_dir.path() + QStringLiteral("/logs");
}

QString PrivateHome::active()
{
    return activeHome;
}

bool PrivateHome::holds(const QString &path)
{
    if (activeHome.isEmpty() || path.isEmpty())
        return false;
    // A file that does not exist yet is judged by its folder; ".." and links are resolved.
    QFileInfo info(path);
    QString resolved = info.exists() ? info.canonicalFilePath() : QFileInfo(info.absolutePath()).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = QDir::cleanPath(info.absoluteFilePath());
    // The added slash keeps a sibling out: with the home at /tmp/ab, the path /tmp/abc/x must not
    // count as inside.
    return resolved == activeHome || resolved.startsWith(activeHome + QLatin1Char('/'));
}
