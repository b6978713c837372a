#include "testhome.h"

#include "core/injection.h"
#include "core/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdlib>

TestHome::TestHome()
{
    const QByteArray root = m_dir.path().toLocal8Bit();
    QDir(m_dir.path()).mkpath(QStringLiteral("Documents"));
    QDir(m_dir.path()).mkpath(QStringLiteral(".config"));
    QDir(m_dir.path()).mkpath(QStringLiteral(".local/share"));
    QDir(m_dir.path()).mkpath(QStringLiteral(".cache"));
    QDir(m_dir.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(m_dir.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/Documents").constData(), 1);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Keep the user's own user-dirs.dirs out of the way.
    QFile dirs(m_dir.path() + QStringLiteral("/.config/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
}

QString TestHome::documents() const
{
    return m_dir.path() + QStringLiteral("/Documents");
}

QString TestHome::logs() const
{
    return m_dir.path() + QStringLiteral("/logs");
}

void openTestSettings()
{
    QString error;
    auto store = SettingsStore::open(&error);
    Q_ASSERT(store);
    Injection::setSettingsForTesting(std::move(store));
}

void dropTestSettings()
{
    QString file;
    if (SettingsStore *s = Injection::settings())
        file = s->fileName();
    Injection::resetForTesting();
    if (!file.isEmpty())
        QFile::remove(file);
}

QString testDataPath(const QString &name)
{
    return qEnvironmentVariable("QUIZMOOR_TEST_DATA") + QLatin1Char('/') + name;
}
