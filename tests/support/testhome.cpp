#include "testhome.h"

#include "shell/injection.h"
#include "core/settingsstore.h"

#include <QFile>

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
