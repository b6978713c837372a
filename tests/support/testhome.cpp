#include "testhome.h"

#include "shell/injection.h"
#include "core/settingsstore.h"

#include <QFile>

namespace {

// Stops a test that runs without its private home before it reads, writes or deletes a
// person's settings: the file named is the one it was about to touch.
void requirePrivateHome(const char *what, const QString &file)
{
    if (!PrivateHome::holds(file))
        qFatal("%s: refusing to touch %s: it is not inside the test's private home (use QUIZMOOR_TEST_MAIN)", what,
               qPrintable(file));
}

} // namespace

void openTestSettings()
{
    QString error;
    auto store = SettingsStore::open(&error);
    if (!store)
        qFatal("openTestSettings: %s", qPrintable(error));
    requirePrivateHome("openTestSettings", store->fileName());
    Injection::setSettingsForTesting(std::move(store));
}

void dropTestSettings()
{
    QString file;
    if (SettingsStore *s = Injection::settings())
        file = s->fileName();
    if (!file.isEmpty())
        requirePrivateHome("dropTestSettings", file);
    Injection::resetForTesting();
    if (!file.isEmpty())
        QFile::remove(file);
}

QString testDataPath(const QString &name)
{
    return qEnvironmentVariable("QUIZMOOR_TEST_DATA") + QLatin1Char('/') + name;
}
