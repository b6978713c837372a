/*
 * Loads an INI file whole into a hash and answers reads from that hash. A save changes the hash
 * first, then hands the same key and value to a worker object on a separate thread, which writes
 * the file and completes the caller's future. Queued calls run in the order they were posted, so
 * the last save of a key is also the last to reach the disk. The hash has no lock, so reads and
 * saves belong on one thread.
 */
#include "settingsstore.h"

#include <QCoreApplication>
#include <QPromise>
#include <QSettings>
#include <QThread>

namespace {

class Persister : public QObject
{
public:
    explicit Persister(const QString &fileName)
        : m_fileName(fileName)
    {}

    bool write(const QString &key, const QVariant &value)
    {
        // Created on the first write, so that the QSettings object belongs to the writer thread
        // and not to the thread that constructed the Persister.
        if (!m_settings)
            m_settings = std::make_unique<QSettings>(m_fileName, QSettings::IniFormat);
        m_settings->setValue(key, value);
        // Without this QSettings would postpone the write, and the status below would not yet tell
        // whether it worked.
        m_settings->sync();
        return m_settings->status() == QSettings::NoError;
    }

private:
    QString m_fileName;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace

SettingsStore::~SettingsStore()
{
    if (m_thread) {
        // Has to come before quit(), which ends the event loop and would leave queued writes and
        // their futures unfinished.
        sync();
        m_thread->quit();
        m_thread->wait();
        // The writer's thread has ended: nothing runs it any more. A deleteLater sent to it
        // before quitting could be left in its queue, and the writer with its file with it.
        delete m_worker;
        m_worker = nullptr;
    }
}

std::unique_ptr<SettingsStore> SettingsStore::open(QString *error, const QString &path, QString *warning)
{
    std::unique_ptr<QSettings> settings;
    if (path.isEmpty()) {
        const QString org = QCoreApplication::organizationName().isEmpty() ? QStringLiteral("quizmoor")
                                                                           : QCoreApplication::organizationName();
        settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, org,
                                               QStringLiteral("quizmoor"));
    } else {
        settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    const QStringList keys = settings->allKeys();
    switch (settings->status()) {
    case QSettings::NoError:
        break;
    case QSettings::FormatError:
        // A hand-edited line that is not "key=value": the other keys were read.
        if (warning)
            *warning = settings->fileName();
        break;
    case QSettings::AccessError:
        if (error)
            *error = QStringLiteral("cannot read the settings file ") + settings->fileName();
        return nullptr;
    }
    std::unique_ptr<SettingsStore> store(new SettingsStore);
    store->m_fileName = settings->fileName();
    for (const QString &key : keys)
        store->m_values.insert(key, settings->value(key));
    // Every value has been copied by now; from here on only the worker opens the file.
    settings.reset();

    store->m_thread = std::make_unique<QThread>();
    store->m_thread->setObjectName(QStringLiteral("settings-writer"));
    auto *worker = new Persister(store->m_fileName);
    // An object can change threads only while it has no parent, which is why the destructor
    // deletes the worker by hand.
    worker->moveToThread(store->m_thread.get());
    store->m_worker = worker;
    store->m_thread->start();
    return store;
}

std::optional<QVariant> SettingsStore::value(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || !it->isValid())
        return std::nullopt;
    return *it;
}

// Returns before the disk is touched. The future yields false when the write fails, but memory
// keeps the new value, so readers see it until the process ends.
QFuture<bool> SettingsStore::setValue(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
    // QPromise cannot be copied; sharing it lets the queued lambda own it until the write is done.
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    auto *worker = static_cast<Persister *>(m_worker);
    QMetaObject::invokeMethod(worker, [worker, key, value, promise] {
        promise->addResult(worker->write(key, value));
        promise->finish();
    });
    return future;
}

void SettingsStore::sync()
{
    if (!m_worker)
        return;
    // The empty call queues behind every earlier write and blocks until it runs. Called from the
    // writer thread it would wait for itself.
    QMetaObject::invokeMethod(m_worker, [] {}, Qt::BlockingQueuedConnection);
}

namespace {
std::unique_ptr<SettingsStore> g_shared;
} // namespace

SettingsStore *SettingsStore::shared()
{
    return g_shared.get();
}

void SettingsStore::setShared(std::unique_ptr<SettingsStore> store)
{
    // Destroys the store registered before, which waits for its pending writes; pointers obtained
    // from shared() earlier are then invalid.
    g_shared = std::move(store);
}
